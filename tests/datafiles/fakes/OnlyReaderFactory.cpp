// Exports the reader factory of the buffer library and nothing else.
extern "C" __attribute__((visibility("default"))) void* TFileBufferManagerCreate(const char*, unsigned char) {
  return nullptr;
}
