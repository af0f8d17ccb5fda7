// The process's single SaverParams instance.
#include "settings/saver_params.h"

namespace halvarn {

namespace {
SaverParams params;
}

SaverParams& Params() { return params; }

void ResetParams() { params = SaverParams{}; }

}  // namespace halvarn
