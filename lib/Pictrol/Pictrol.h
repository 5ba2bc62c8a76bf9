// Pictrol: the AV input library. Exports CFilterControl (CFilterControl.h)
// and the I2C wrappers CIIC and CvaIIC (IIC.h).
#pragma once

#define PICTROL_API __attribute__((visibility("default")))
