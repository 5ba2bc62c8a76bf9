// A plain shared library that the module tests load from a device root.
extern "C" __attribute__((visibility("default"))) int VelmoraTestModule_Answer() { return 42; }
