// A small host built against an installed Tessivane: it links the module and the host's
// XML and configuration libraries, captures a window that no browser owns (an empty
// capture) and writes the document, as every host does.
#include <cstdio>
#include <string>
#include <vector>

#include <Fennix.h>
#include <ZorXMLUtil.h>
#include <tessivane.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: host LIBRARY_DIR\n");
    return 2;
  }
  std::u16string libraryDir(argv[1], argv[1] + std::char_traits<char>::length(argv[1]));
  int init = CaptureInit(libraryDir.c_str());
  FennixConfiguration* configuration = nullptr;
  int created = CreateCaptureConfiguration(&configuration);
  int32_t maxItems = -1, scriptFlag = 1, otherFlag = 1;
  CaptureParameters params{&maxItems, configuration, &scriptFlag, &otherFlag};
  TessivaneControlInfo info = nullptr;
  int captured = CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(12345), &params, &info);
  ZorXMLStream* stream = nullptr;
  int streamed = CreateStream(0, &stream);
  int written = info ? WriteControlInfo(stream, info, 1, nullptr) : -1;
  int size = -1;
  CalculateStreamSize(stream, &size);
  std::printf("init %d, configuration %d, capture %d, stream %d, write %d, size %d\n", init, created, captured,
              streamed, written, size);
  DeleteControlInfo(info);
  ModuleUnloadOccuring();
  DeleteStream(stream);
  DeleteCaptureConfiguration(configuration);
  return init == 0 && captured == 0 && written == 0 ? 0 : 1;
}
