// The setup dialog's template data.
#include "res/setup_dialog_template.h"

#include <array>

namespace halvarn::res {

namespace {

using enum ControlKind;

// Order matters: template order is both z-order from the top and tab order, so tabbing starts at
// OK. Each UpDown must come straight after the edit whose right edge it attaches to, so
// kIdMoveSpeedSpin follows kIdMoveSpeed and kIdChangeSpeedSpin follows kIdChangeSpeed. A combo
// box's height includes its dropped-down list, so kIdTextureSize's 62 units is not its closed
// height. The buttons' x of 166 plus width 50 reaches 216, inside the 223-unit client width.
constexpr std::array kControls{
    DialogControl{kIdOk, DefaultPushButton, "OK", 166, 114, 50, 14, kTabStop},
    DialogControl{kIdCancel, PushButton, "Cancel", 166, 130, 50, 14, kTabStop},
    DialogControl{kIdHelp, PushButton, "&Help", 166, 146, 50, 14, kTabStop},
    DialogControl{kIdSupport, PushButton, "&Support", 166, 162, 50, 14, kTabStop},
    DialogControl{kIdLinkLabel, Static, "Copyright \u00a9 2003 Trivolt", 67, 200, 89, 8, 0},
    DialogControl{kIdStatic, Static, "Texture size:", 7, 113, 86, 8, kStaticRight},
    DialogControl{kIdStatic, Static, "Wind direction:", 7, 129, 86, 8, kStaticRight},
    DialogControl{kIdStatic, Static, "Rate of movement:", 7, 145, 86, 8, kStaticRight},
    DialogControl{kIdStatic, Static, "Cloudiness:", 7, 161, 86, 8, kStaticRight},
    DialogControl{kIdStatic, Static, "Cloudiness rate:", 7, 177, 86, 8, kStaticRight},
    DialogControl{kIdTextureSize, ComboBox, "", 99, 113, 49, 62, kTabStop},
    DialogControl{kIdDirection, ComboBox, "", 99, 128, 49, 56, kTabStop},
    DialogControl{kIdMoveSpeed, Edit, "", 99, 143, 49, 14, kTabStop},
    DialogControl{kIdMoveSpeedSpin, UpDown, "Spin1", 141, 145, 10, 14, 0},
    DialogControl{kIdCloudiness, ComboBox, "", 99, 160, 49, 50, kTabStop},
    DialogControl{kIdChangeSpeed, Edit, "", 99, 175, 49, 14, kTabStop},
    DialogControl{kIdChangeSpeedSpin, UpDown, "Spin1", 141, 177, 11, 14, 0},
    DialogControl{kIdStatic, GroupBox, "Preview", 7, 4, 209, 98, 0},
    DialogControl{kIdPreviewFrame, Frame, "", 23, 14, 176, 83, 0},
};

// Each list is added in this order to an unsorted combo box, so the items show in this order.
constexpr std::array<const char*, 4> kTextureSizes{"128", "256", "512", "1024"};
constexpr std::array<const char*, 4> kDirections{"RANDOM", "S", "SE", "SW"};
constexpr std::array<const char*, 4> kCloudiness{"RANDOM", "LOW", "MEDIUM", "HIGH"};

// Only the three combo boxes get items, and each controlId must match a control in kControls for
// its items to have a place to go.
constexpr std::array kInitLists{
    DialogInitList{kIdTextureSize, kTextureSizes},
    DialogInitList{kIdDirection, kDirections},
    DialogInitList{kIdCloudiness, kCloudiness},
};

constexpr DialogTemplate kSetupDialogTemplate{kSetupDialog, "Trivolt Halvarn setup", 223, 217, kControls};

}  // namespace

// Both functions return views of constexpr data with static storage, so the reference and the span
// stay valid for the whole run.
const DialogTemplate& SetupDialogTemplate() { return kSetupDialogTemplate; }
std::span<const DialogInitList> SetupDialogInitData() { return kInitLists; }

}  // namespace halvarn::res
