#include "platform/ini_file.h"

#include "platform/delphi_string.h"
#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vmk {

namespace {

// One line of the file as it stands: its text and its own line end ("", "\n" or "\r\n").
struct Line {
    std::string text;
    std::string end;
};

struct ParsedFile {
    std::vector<Line> lines;
    std::string lineEnd = "\n";
};

std::optional<std::string> ReadWholeFile(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string data;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return data;
}

ParsedFile Parse(const std::string &data)
{
    ParsedFile file;
    size_t start = 0;
    while (start < data.size()) {
        const size_t nl = data.find('\n', start);
        Line line;
        if (nl == std::string::npos) {
            line.text = data.substr(start);
            start = data.size();
        } else {
            line.text = data.substr(start, nl - start);
            line.end = "\n";
            start = nl + 1;
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
        }
        file.lines.push_back(std::move(line));
    }
    // New lines follow the file's first line end.
    for (const Line &line : file.lines)
        if (!line.end.empty()) {
            file.lineEnd = line.end;
            break;
        }
    return file;
}

// Text of a line for parsing: a UTF-8 byte-order mark in front of the first line is no part
// of the name that follows it.
std::string ContentOf(const ParsedFile &file, size_t index)
{
    const std::string &text = file.lines[index].text;
    if (index == 0 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return text.substr(3);
    return text;
}

// The section name of a "[name]" line.
std::optional<std::string> SectionOf(const std::string &content)
{
    const std::string t = dstr::TrimLeft(content);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    const size_t close = t.find(']');
    return dstr::Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// Key and value of a "key=value" line.
std::optional<std::pair<std::string, std::string>> EntryOf(const std::string &content)
{
    const size_t eq = content.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    return std::make_pair(dstr::Trim(content.substr(0, eq)), dstr::Trim(content.substr(eq + 1)));
}

std::string Unquote(const std::string &value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Where a key of a section sits: the index of its line, and the index after the section's last
// non-blank line (where a new key goes). Both absent when the section is missing.
struct Location {
    std::optional<size_t> keyLine;
    std::optional<size_t> sectionEnd;
    std::string value;
};

Location Find(const ParsedFile &file, const std::string &sectionAsked, const std::string &keyAsked)
{
    // Blanks around the names asked for are ignored, as they are around the names in the file.
    const std::string section = dstr::Trim(sectionAsked);
    const std::string key = dstr::Trim(keyAsked);
    Location loc;
    bool inSection = false;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const std::string content = ContentOf(file, i);
        if (const auto name = SectionOf(content)) {
            inSection = dstr::SameText(*name, section);
            if (inSection && !loc.sectionEnd)
                loc.sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (!dstr::Trim(content).empty())
            loc.sectionEnd = i + 1;
        const auto entry = EntryOf(content);
        if (entry && !loc.keyLine && !key.empty() && dstr::SameText(entry->first, key)) {
            loc.keyLine = i;
            loc.value = entry->second;
        }
    }
    return loc;
}

std::optional<ParsedFile> Load(const std::string &path)
{
    const auto data = ReadWholeFile(path);
    if (!data)
        return std::nullopt;
    return Parse(*data);
}

std::string Serialise(const ParsedFile &file)
{
    std::string out;
    for (const Line &line : file.lines)
        out += line.text + line.end;
    return out;
}

// A user outside the old group cannot keep it; the folder's group then stands, and a shared
// folder gives its own group anyway.
bool GiveGroup(int fd, gid_t group)
{
    return ::fchown(fd, static_cast<uid_t>(-1), group) == 0;
}

// Another user who may write in the folder could have put a link at the file's place: what is
// written goes to the file itself, never to where a link leads.
std::string LinkMessage(const std::string &path)
{
    errno = ELOOP;
    return path + " is a symbolic link; settings are not written through it";
}

std::string LinkRefusal(const std::string &path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    return LinkMessage(path);
}

std::string SystemError(const std::string &path)
{
    return path + ": " + std::strerror(errno);
}

// Replaces the file as a whole so that a failed write (full disk) leaves the old one in place.
// Empty when done, else the reason.
std::string ReplaceFile(const std::string &path, const std::string &data)
{
    struct stat st {};
    const bool existed = ::lstat(path.c_str(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode))
        return LinkMessage(path);
    if (existed && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return path + " is not a regular file";
    }
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return SystemError(path);
    // A rewritten file keeps its mode and, where the user may give it, its group; a new one gets
    // the mode of its folder's kind.
    bool ok = ::fchmod(fd, existed ? (st.st_mode & 07777) : NewFileModeIn(FolderOf(path))) == 0;
    if (existed)
        GiveGroup(fd, st.st_gid);
    ok = ok && WriteAll(fd, data.data(), data.size());
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // rename replaces whatever is at the name now, a link put there meanwhile included, and
    // never follows it.
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (ok)
        return {};
    const std::string reason = SystemError(path);
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return reason;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(const std::string &section, const std::string &key, const std::string &def) const
{
    const auto file = Load(path_);
    if (!file)
        return def;
    const Location loc = Find(*file, section, key);
    return loc.keyLine ? Unquote(loc.value) : def;
}

int32_t IniFile::ReadInteger(const std::string &section, const std::string &key, int32_t def) const
{
    const auto file = Load(path_);
    if (!file)
        return def;
    const Location loc = Find(*file, section, key);
    return loc.keyLine ? dstr::StrToIntDef(Unquote(loc.value), def) : def;
}

bool IniFile::ReadBool(const std::string &section, const std::string &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const std::string &section) const
{
    const auto file = Load(path_);
    return file && Find(*file, section, std::string()).sectionEnd.has_value();
}

bool IniFile::ValueExists(const std::string &section, const std::string &key) const
{
    const auto file = Load(path_);
    return file && Find(*file, section, key).keyLine.has_value();
}

bool IniFile::WriteString(const std::string &section, const std::string &key, const std::string &value)
{
    const std::string name = dstr::Trim(section);
    const std::string k = dstr::Trim(key);
    if (name.empty() || k.empty()) {
        writeError_ = "a setting needs a section and a key";
        return false;
    }
    writeError_ = LinkRefusal(path_);
    if (!writeError_.empty())
        return false;
    ParsedFile file;
    if (const auto data = ReadWholeFile(path_)) {
        file = Parse(*data);
    } else if (::access(path_.c_str(), F_OK) == 0) {
        // There but unreadable: rewriting it would lose its other keys.
        writeError_ = SystemError(path_);
        return false;
    }

    const Location loc = Find(file, name, k);
    if (loc.keyLine) {
        file.lines[*loc.keyLine].text = k + "=" + value;
    } else {
        size_t at = loc.sectionEnd ? *loc.sectionEnd : file.lines.size();
        // The line in front of the new ones may have been the file's last, without a line end.
        if (at > 0 && file.lines[at - 1].end.empty())
            file.lines[at - 1].end = file.lineEnd;
        std::vector<Line> added;
        if (!loc.sectionEnd)
            added.push_back(Line{"[" + name + "]", file.lineEnd});
        added.push_back(Line{k + "=" + value, file.lineEnd});
        file.lines.insert(file.lines.begin() + static_cast<long>(at), added.begin(), added.end());
    }
    writeError_ = ReplaceFile(path_, Serialise(file));
    return writeError_.empty();
}

bool IniFile::WriteInteger(const std::string &section, const std::string &key, int32_t value)
{
    return WriteString(section, key, dstr::IntToStr(value));
}

bool IniFile::WriteBool(const std::string &section, const std::string &key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

} // namespace vmk
