#pragma once

#include <string>

namespace vmk::test {

// A fresh folder under $TMPDIR, removed with everything in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string &name) const;

private:
    std::string path_;
};

// Writes text to a file, creating or replacing it.
void WriteTextFile(const std::string &path, const std::string &text);
// Whole file as bytes; empty when it cannot be read.
std::string ReadTextFile(const std::string &path);

} // namespace vmk::test
