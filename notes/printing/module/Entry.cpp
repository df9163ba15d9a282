// The print module's entry: notes loads it the first time Print is chosen (notes/modules).
#include "notes/printing/PrintFeature.h"

extern "C" __attribute__((visibility("default"))) notes::PrintFeature* orvik_notes_print_feature(int interfaceVersion) {
  return interfaceVersion == notes::kFeatureInterfaceVersion ? &notes::LinkedPrintFeature() : nullptr;
}
