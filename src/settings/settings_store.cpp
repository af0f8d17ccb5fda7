// The application's current settings store.
#include "settings/settings_store.h"

#include "settings/memory_settings_store.h"

namespace halvarn {

namespace {
MemorySettingsStore fallbackStore;
SettingsStore* currentStore = nullptr;
}  // namespace

// While no store is set, every caller shares the same in-memory fallback.
SettingsStore& AppSettings() { return currentStore ? *currentStore : fallbackStore; }

void SetAppSettings(SettingsStore* store) {
  currentStore = store;
  // Unsetting the store also empties the fallback, so values written to it earlier do not come
  // back.
  if (!store) fallbackStore = MemorySettingsStore{};
}

}  // namespace halvarn
