#pragma once

// Where this build put the programs some tests start, and the end-to-end scenarios' output. They
// are defined in a source CMake generates, so that no test file's text names the checkout and the
// compiler cache serves every clone alike.
namespace TestPrograms
{
const char* MatchDigest();
// The services double, kesh5-services.
const char* ServicesDouble();
// The price list of the pack's real-money products that ./run hands the double.
const char* StoreCatalogue();
const char* Game();
const char* EndToEndOutputRoot();
} // namespace TestPrograms
