#pragma once

#include <string>

namespace pelra::platform {

enum class DialogIcon { Error, Warning, Information };

// Modal boxes: the error box and the window layer's questions.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void Show(const std::string& title, const std::string& text, DialogIcon icon) = 0;
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
};

// Boxes on screen; falls back to standard error when no box can be shown.
class SdlDialogs : public Dialogs {
public:
    void Show(const std::string& title, const std::string& text, DialogIcon icon) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
};

// For automated runs: never blocks. Texts go to standard error and every
// question is answered yes.
class StderrDialogs : public Dialogs {
public:
    void Show(const std::string& title, const std::string& text, DialogIcon icon) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
};

}  // namespace pelra::platform
