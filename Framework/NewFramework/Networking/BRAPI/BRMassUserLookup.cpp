#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"

BRMassUserLookup::~BRMassUserLookup() = default;
