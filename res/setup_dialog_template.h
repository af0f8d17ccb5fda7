// Layout of the setup dialog (template 132): its controls in tab order and its list items.
#pragma once
#include <cstdint>
#include <span>

namespace halvarn::res {

inline constexpr int kSetupDialog = 132;

// Control ids the dialog's code refers to.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 9;
inline constexpr int kIdSupport = 10;
inline constexpr int kIdMoveSpeed = 1000;     // edit, "Rate of movement:"
inline constexpr int kIdChangeSpeed = 1001;   // edit, "Cloudiness rate:"
inline constexpr int kIdTextureSize = 1003;   // combo box
inline constexpr int kIdDirection = 1004;     // combo box
inline constexpr int kIdCloudiness = 1005;    // combo box
inline constexpr int kIdPreviewFrame = 1006;
inline constexpr int kIdLinkLabel = 1011;
inline constexpr int kIdMoveSpeedSpin = 1013;
inline constexpr int kIdChangeSpeedSpin = 1014;
inline constexpr int kIdStatic = -1;          // labels and the group box nobody refers to

enum class ControlKind {
  DefaultPushButton,
  PushButton,
  Static,       // text; alignment from the static style bits below
  ComboBox,     // editable drop-down list, unsorted
  Edit,         // single line, any characters
  UpDown,       // arrows attached to the right edge of the control before it
  GroupBox,
  Frame,        // black frame
};

// Style bits a control may carry. The static alignment bits are tested one by one:
// bit 0x1 centres whatever else is set, then bit 0x2 right-aligns.
inline constexpr std::uint32_t kStaticCenter = 0x1;
inline constexpr std::uint32_t kStaticRight = 0x2;
inline constexpr std::uint32_t kStaticCenterImage = 0x200;  // centred vertically
inline constexpr std::uint32_t kTabStop = 0x10000;

struct DialogControl {
  int id;
  ControlKind kind;
  const char* text;  // UTF-8
  int x, y, width, height;  // dialog units; a combo box's height includes its dropped-down list
  std::uint32_t style;
};

struct DialogTemplate {
  int id;
  const char* caption;
  int width, height;  // client size, dialog units
  std::span<const DialogControl> controls;  // template order: z-order from the top, and tab order
};

// Items added to a combo box when the dialog initialises, in this order.
struct DialogInitList {
  int controlId;
  std::span<const char* const> items;
};

const DialogTemplate& SetupDialogTemplate();
std::span<const DialogInitList> SetupDialogInitData();

}  // namespace halvarn::res
