// Writes the two image libraries' pictures and the beep into a folder:
// <out>/VelmoraImages/<id>.png, <out>/VelmoraImages10Inch/<id>.png and
// <out>/sounds/beep.wav. Returns the number of files written; throws
// std::runtime_error when a file cannot be written.
#pragma once

#include <string>

namespace art {

int GenerateAll(const std::string& outputFolder);

}  // namespace art
