// The double's relay gives a connection the seconds `--relay-seat-seconds` names to take its seat,
// for tests whose program answers slowly on a loaded machine; a value out of range stops the start.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/services/Relay/RelayRawClients.h"
#include "tests/services/ServicesDouble.h"

using namespace std::chrono_literals;

TEST(RelaySeatDeadlineOptionTest, AConnectionWithoutASeatStaysOpenForTheNamedSecondsPastTheRelaysOwnFive)
{
    CServicesDouble services;
    ASSERT_TRUE(services.Start(std::string(), {"--relay-seat-seconds", "60"}));
    RelayRawClients::CTarnClient idle(static_cast<uint16_t>(services.RelayTcpPort()));
    ASSERT_TRUE(idle.IsConnected());
    EXPECT_FALSE(idle.EndsWithin(8s)) << "the relay closed the seatless connection at its own deadline";
    services.Stop();
}

TEST(RelaySeatDeadlineOptionTest, AValueOutOfRangeStopsTheStart)
{
    for (const char* value : {"0", "601", "five", ""})
    {
        CServicesDouble services;
        EXPECT_FALSE(services.Start(std::string(), {"--relay-seat-seconds", value})) << "started with " << value;
        services.Stop();
    }
}
