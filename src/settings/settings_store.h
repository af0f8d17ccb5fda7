// The per-user settings store: four profile operations, the flush that keeps writes, and the saver's keys.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace halvarn {

inline constexpr const char* kConfigSection = "config";
inline constexpr const char* kKeyTextureSize = "texture size";
inline constexpr const char* kKeyCloudiness = "cloudness";
inline constexpr const char* kKeyDirection = "direction";
inline constexpr const char* kKeyChangeSpeed = "changespeed";
inline constexpr const char* kKeyMoveSpeed = "movespeed";
inline constexpr const char* kKeyPath = "path";

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // A missing value yields the given default.
  virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& fallback) = 0;
  virtual std::int32_t GetProfileInt(const std::string& section, const std::string& key,
                                     std::int32_t fallback) = 0;
  virtual bool WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value) = 0;
  virtual bool WriteProfileInt(const std::string& section, const std::string& key,
                               std::int32_t value) = 0;
  // Writes are held until Flush keeps them all in one go. None when they are kept;
  // otherwise why not, in words for the user (where the store lives and what stopped it),
  // and the unkept writes are dropped, so the store holds what it held before them.
  virtual std::optional<std::string> Flush() = 0;
};

}  // namespace halvarn
