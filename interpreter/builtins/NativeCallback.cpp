#include "builtins/NativeCallback.h"

namespace vorn {

extern "C" int nativeCallback(ParamBlock*) {
    return 0;
}

} // namespace vorn
