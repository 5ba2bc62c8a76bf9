// The board object for the iPod tests, made where Corvix's header is alone
// (its audio channel names clash with those of the AV input library).
#include "device/Corvix.h"

#include <memory>

std::shared_ptr<CGPIO> MakeTestGpio() { return std::make_shared<CGPIO>(); }
