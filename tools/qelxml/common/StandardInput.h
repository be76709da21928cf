// Standard input ("-") as a file that can be read more than once.
#pragma once

#include <string>

namespace qelxml {

/// A copy of standard input in a new file of the temporary folder, so that
/// a side file given as "-" is read as any named file: its size known
/// before it is walked, its bytes read again for a second look. The copy is
/// removed when the holder ends.
class StandardInput {
public:
    StandardInput() = default;
    ~StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    /// Reads standard input to its end into the copy; false with Error()
    /// saying why.
    bool Copy();
    /// The copy's path, after Copy().
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_path;
    std::string m_error;
};

}  // namespace qelxml
