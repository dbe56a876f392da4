/*
 * Keeps the whole preference set as one JSON text in the browser's localStorage. Small JavaScript
 * functions do the storage calls, catch what they throw and hand strings back as malloc'ed copies,
 * which TakeString turns into std::string and frees. Load writes a fresh token to the key's .owner
 * item, and Save compares that item with its own token before writing, so the tab that loaded last
 * is the one that saves. Failures come back as false with a text in error.
 */
#include "local_storage_prefs.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace mp {

namespace {

// The item's text, a malloc'ed copy (the caller frees it); null when the item is missing.
// Sets *blocked to 1 when localStorage itself cannot be reached.
EM_JS(char*, StorageGet, (const char* key, int* blocked), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    // Only a missing item gives null; a stored empty text still comes back as a one-byte copy
    // holding the terminator.
    if (text == null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    // HEAP32 is indexed in 4-byte units, so the byte address is divided by 4: address 4096 is
    // element 1024.
    HEAP32[blocked >> 2] = 1;
    return 0;
  }
});

// 0 on success, else a malloc'ed message (the caller frees it).
EM_JS(char*, StorageSet, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (e) {
    const text = String(e && e.name ? e.name : e);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  }
});

// Unreachable storage counts as "not there", which also lets FreeAsideName's loop end.
EM_JS(int, StorageHas, (const char* key), {
  try {
    return window.localStorage.getItem(UTF8ToString(key)) == null ? 0 : 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, StorageRemove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

// A token no other tab draws: the time and a random number.
EM_JS(char*, NewToken, (), {
  const text = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(void, NoticeOnPage, (const char* text), {
  if (Module['onNotice']) Module['onNotice'](UTF8ToString(text));
});

// Takes ownership of text. Null becomes an empty string, so an empty result from StorageSet means
// success.
std::string TakeString(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

}  // namespace

LocalStoragePrefsBackend::LocalStoragePrefsBackend(std::string key) : key_(std::move(key)) {}

std::string LocalStoragePrefsBackend::FreeAsideName() const {
  std::string aside = key_ + ".damaged";
  // With key "p", if p.damaged and p.damaged.1 are taken, the result is p.damaged.2.
  for (int n = 1; StorageHas(aside.c_str()); ++n) aside = key_ + ".damaged." + std::to_string(n);
  return aside;
}

bool LocalStoragePrefsBackend::Load(PrefMap& out, std::string& error) {
  out.clear();
  // This tab is now the one that saves; an older tab sees the new token and stops.
  token_ = TakeString(NewToken());
  TakeString(StorageSet((key_ + ".owner").c_str(), token_.c_str()));
  int blocked = 0;
  char* raw = StorageGet(key_.c_str(), &blocked);
  // Tested before the null check, since a blocked read also returns null and would pass for a
  // first visit.
  if (blocked) {
    error = "localStorage " + key_ + ": storage is not available; preferences last this visit";
    return false;
  }
  if (!raw) return true;  // first visit
  const std::string text = TakeString(raw);
  std::string problem;
  if (ParsePrefsJson(text, out, problem)) return true;
  // Drops whatever the failed parse left, so a damaged item loads as empty.
  out.clear();

  const std::string aside = FreeAsideName();
  const std::string failed = TakeString(StorageSet(aside.c_str(), text.c_str()));
  if (failed.empty()) {
    // Removed only once the copy is stored, so the damaged text is not lost if that write fails.
    StorageRemove(key_.c_str());
    error = "localStorage " + key_ + ": " + problem + "; set aside as " + aside;
  } else {
    // Kept in place: the next save replaces it, which beats a game that never saves.
    error = "localStorage " + key_ + ": " + problem + "; could not be set aside (" + failed +
            "), replaced on the next save";
  }
  return false;
}

// Unlike Load, this leaves the original item in place.
bool LocalStoragePrefsBackend::SetAside(std::string& where, std::string& error) {
  int blocked = 0;
  char* raw = StorageGet(key_.c_str(), &blocked);
  if (!raw) {
    error = "localStorage " + key_ + ": nothing stored to keep";
    return false;
  }
  const std::string text = TakeString(raw);
  where = FreeAsideName();
  const std::string failed = TakeString(StorageSet(where.c_str(), text.c_str()));
  if (failed.empty()) return true;
  error = "localStorage " + key_ + ": could not be copied (" + failed + ")";
  return false;
}

bool LocalStoragePrefsBackend::Save(const PrefMap& values, std::string& error) {
  // Without a Load there is no token to compare, so the check is skipped. Once tookOver_ is set it
  // stays set, so the page is notified once.
  if (!tookOver_ && !token_.empty()) {
    int blocked = 0;
    const std::string owner = TakeString(StorageGet((key_ + ".owner").c_str(), &blocked));
    // A blocked read says nothing about the owner; the write below then reports its own failure.
    if (!blocked && owner != token_) {
      tookOver_ = true;
      NoticeOnPage(
          "The game is open in another tab, which now keeps the progress. "
          "Reload this tab to play here.");
    }
  }
  if (tookOver_) {
    error = "localStorage " + key_ +
            ": the game was opened in another tab, which saves now; "
            "this tab no longer saves (reload it to play here)";
    return false;
  }
  const std::string failed = TakeString(StorageSet(key_.c_str(), PrefsToJson(values).c_str()));
  if (failed.empty()) return true;
  error = "localStorage " + key_ + ": the browser refused the save (" + failed + ")";
  return false;
}

}  // namespace mp
