#pragma once

// Settings files in the Windows profile format: "[section]" lines and "key=value" lines; sections
// and keys compare case-insensitively, blanks around names and values are trimmed. Every call
// opens the file, does its work and closes it again. A write rewrites the one key (or appends it,
// creating the section or file when missing) and keeps every other line as it was. A rewritten
// file keeps its mode; a new one is private (0600), or 0660 in a folder shared by a group. A
// symbolic link at the file's place is refused, never written through: in a folder shared by a
// group another member could have put it there.

#include <cstdint>
#include <string>

namespace vmk {

class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string &FileName() const { return path_; }

    std::string ReadString(const std::string &section, const std::string &key, const std::string &def) const;
    // The value must be a whole integer (see dstr::StrToIntStrict); anything else gives def.
    int32_t ReadInteger(const std::string &section, const std::string &key, int32_t def) const;
    // An integer value other than 0 is true; a missing or non-integer value gives def.
    bool ReadBool(const std::string &section, const std::string &key, bool def) const;
    bool SectionExists(const std::string &section) const;
    bool ValueExists(const std::string &section, const std::string &key) const;

    // False when the file cannot be written; the file is then unchanged, WriteError() says why
    // and errno is set (ELOOP for a link at the file's place).
    bool WriteString(const std::string &section, const std::string &key, const std::string &value);
    bool WriteInteger(const std::string &section, const std::string &key, int32_t value);
    bool WriteBool(const std::string &section, const std::string &key, bool value);

    // The reason the last write failed; empty after a write that succeeded.
    const std::string &WriteError() const { return writeError_; }

private:
    std::string path_;
    std::string writeError_;
};

} // namespace vmk
