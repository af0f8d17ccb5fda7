// A user-message channel for tests: remembers every message and every EndProcess, and never exits.
#pragma once
#include <string>
#include <vector>

#include "base/user_messages.h"

namespace halvarn::testing {

// Installs itself for its lifetime.
class RecordingMessages : public UserMessages {
 public:
  RecordingMessages() { SetUserMessages(this); }
  ~RecordingMessages() override { SetUserMessages(nullptr); }
  RecordingMessages(const RecordingMessages&) = delete;
  RecordingMessages& operator=(const RecordingMessages&) = delete;

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void EndProcess(int exitCode) override { exitCodes.push_back(exitCode); }

  std::vector<std::string> messages;
  std::vector<int> exitCodes;  // one entry per EndProcess, in order
};

}  // namespace halvarn::testing
