#include "material_files/KorvaneBlobFileWalker.h"

#include "side_files/SideFileFieldReader.h"

namespace QEL {

namespace {

// The data bytes of the record being read, as far as the visitor took them.
class DataInFile : public KorvaneBlobData {
public:
    DataInFile(WindowedInput& in, std::uint64_t length) : m_in(in), m_length(length) {}

    bool ReadInto(unsigned char* to) override
    {
        // The input only moves forward, so the block can be taken once, by either method; a second
        // request fails without reading.
        if (m_taken)
            return false;
        m_taken = true;
        m_good = m_in.ReadBytes(to, m_length);
        return m_good;
    }

    bool ReadPieces(const std::function<void(const unsigned char*, std::size_t)>& take) override
    {
        if (m_taken)
            return false;
        m_taken = true;
        m_good = m_in.ReadChunks(m_length, take);
        return m_good;
    }

    // Passes over what the visitor did not take; false when the bytes were
    // not all read.
    bool Finish() { return m_taken ? m_good : m_in.Skip(m_length); }

private:
    WindowedInput& m_in;
    std::uint64_t m_length;
    bool m_taken = false;
    bool m_good = false;
};

bool WalkRecords(SideFileFieldReader& in, KorvaneBlobFileVisitor& visitor)
{
    std::uint64_t records = 0;
    if (!in.ReadCount(records, "record count"))
        return false;
    visitor.RecordCount(0, records);
    if (records == 0) {
        if (in.Left() > 0)
            return in.Fail(0, "record count is 0 but " + SideFileFieldReader::Bytes(in.Left()) +
                                  " of records follow: the file was never closed by its writer, and the library "
                                  "loads nothing from it");
        return in.Fail(0, "record count is 0: the library loads nothing from this file, and its writer makes one "
                          "only for a record");
    }
    SideFileText text;
    for (std::uint64_t r = 0; r < records; ++r) {
        if (visitor.Stopped()) {
            visitor.Stopping(in.Offset());
            return false;
        }
        if (!in.Begins("record", r, records))
            return false;
        visitor.BeginRecord(in.Offset());
        if (!in.ReadText(text, visitor.TextBytesKept(), "key"))
            return false;
        visitor.Key(text);
        if (!in.ReadText(text, visitor.TextBytesKept(), "text"))
            return false;
        visitor.Text(text);
        const std::uint64_t lengthAt = in.Offset();
        std::uint64_t length = 0;
        if (!in.ReadCount(length, "data length"))
            return false;
        if (length > in.Left() && in.Input().Failed())
            return in.Fail(lengthAt + 8, "read error in the data");
        if (length > in.Left())
            return in.Fail(lengthAt, "data length " + std::to_string(length) + " exceeds the " +
                                         SideFileFieldReader::Bytes(in.Left()) + " left");
        DataInFile data(in.Input(), length);
        visitor.Data(lengthAt + 8, length, data);
        if (!data.Finish())
            return in.Fail(lengthAt + 8, "read error in the data");
        visitor.EndRecord();
    }
    visitor.EndRecords();
    if (in.Left() > 0)
        return in.Fail(in.Offset(), SideFileFieldReader::Bytes(in.Left()) + " after the last record");
    // Fewer bytes than the file's size said: what followed is not known.
    if (in.Input().Failed())
        return in.Fail(in.Offset(), "read error after the last record");
    return true;
}

}  // namespace

bool KorvaneBlobFileWalker::Walk(WindowedInput& input, KorvaneBlobFileVisitor& visitor)
{
    SideFileFieldReader in(input);
    if (WalkRecords(in, visitor))
        return true;
    // A stop by the visitor also ends here, but with nothing to report.
    if (in.Damaged())
        visitor.Damage(in.Damage());
    return false;
}

}  // namespace QEL
