// What tests above the layer may reach of the device family's insides, and
// what for. Tests of the layer itself include its internal headers directly.
//
// - plat::FakeI2cBus and SetI2cBus (device/internal/I2cBus.h): the bus behind
//   the I2C driver ("I2C1:") as register files that record every transfer,
//   for the libraries that talk to the AV input's chips.
// - plat::FlashDiskRequestCounts and RefuseFlashDiskRequestAfter
//   (device/internal/FlashDisk.h): the requests the flash disk driver
//   ("DSK1:") took, and a refused one, for the system-image update.
#pragma once

#include "device/internal/FlashDisk.h"
#include "device/internal/I2cBus.h"
