// A shared library that is no COM server: it exports no DllGetClassObject.
extern "C" __attribute__((visibility("default"))) int NotAServer() { return 0; }
