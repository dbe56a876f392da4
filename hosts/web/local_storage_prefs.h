// Preferences in the browser's localStorage: the whole set is one item holding the JSON
// object of prefs.h ({"AiName":"Mia","coinCount":12}), written by one setItem call, so a
// page closed mid-save keeps either the old set or the new one, never half of each.
//
// Two tabs of the game on one origin share the item: the newer tab takes over. Each tab
// writes its own token to `key.owner` when it loads; a tab whose token is no longer there
// stops saving (its saves fail with a message naming the reason, which the game logs once
// and the page shows), so the older tab can never overwrite the newer tab's progress.
#pragma once

#include <string>

#include "platform/prefs.h"

namespace mp {

class LocalStoragePrefsBackend : public PrefsBackend {
 public:
  // `key` names the item ("mergepaint.prefs").
  explicit LocalStoragePrefsBackend(std::string key);

  // A missing item loads as empty. A damaged one (not the JSON object above) is copied to
  // `key.damaged` (`key.damaged.1`, ... when taken), removed, and reported. Storage that
  // cannot be read at all (private mode, blocked cookies) loads as empty and is reported.
  bool Load(PrefMap& out, std::string& error) override;
  // False when the browser refuses the write (quota, storage blocked) or another tab took
  // over.
  bool Save(const PrefMap& values, std::string& error) override;
  // Copies the item to the first free `key.damaged...` name.
  bool SetAside(std::string& where, std::string& error) override;

  const std::string& key() const { return key_; }

 private:
  std::string FreeAsideName() const;

  std::string key_;
  std::string token_;      // this tab's claim on the item
  bool tookOver_ = false;  // another tab claimed it: no more saves
};

}  // namespace mp
