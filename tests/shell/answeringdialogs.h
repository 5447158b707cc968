#pragma once

// A file dialog host for tests, installed for its lifetime.

#include <filesystem>
#include <string>

#include "base/filedialog.h"

// A file dialog that answers with a path set beforehand (empty: cancelled) and notes what it
// was asked.
class CAnsweringDialogs final : public IFileDialogHost {
  public:
    CAnsweringDialogs() : m_previous(setFileDialogHost(this)) {}
    ~CAnsweringDialogs() override { setFileDialogHost(m_previous); }
    CAnsweringDialogs(const CAnsweringDialogs&) = delete;
    CAnsweringDialogs& operator=(const CAnsweringDialogs&) = delete;

    bool runFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                       int32_t* filterIndex, std::string* folder) override {
        ++runs;
        askedKind = kind;
        askedName = name;
        askedFolder = folder != nullptr ? *folder : std::string("(none)");
        askedFilter = filterIndex != nullptr ? *filterIndex : 0;
        if (answer.empty()) return false;
        path = answer;
        if (folder != nullptr) *folder = std::filesystem::path(answer).parent_path().string();
        return true;
    }

    std::string answer;
    int runs = 0;
    TOpenFilterType askedKind = ofCursorR;
    std::string askedName;
    std::string askedFolder;
    int32_t askedFilter = 0;

  private:
    IFileDialogHost* m_previous;
};
