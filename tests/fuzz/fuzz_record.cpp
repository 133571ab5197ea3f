// Feeds arbitrary bytes to the record-file reader, and round-trips what it accepts through the
// writer and its check.
#include "FuzzOptions.h"
#include "records/RecordFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    GameRecord r;
    if (!ReadRecordBytes(bytes, r)) return 0;
    // Whatever the reader accepted, the writer writes; what the writer's check lets through, the
    // reader takes back, with every field as it was.
    GameRecord back;
    const bool readBack = ReadRecordBytes(RecordFileBytes(r), back);
    if (CheckRecordRoundTrip(r)) {
        if (!readBack) std::abort();
        r.memo.clear();
        r.myurl.clear();
        for (int i = 0; i < int(GameRecord::FieldNames.size()); ++i) {
            // The reader's own tidying may take a second CR LF pair out of "\r\r\n\n".
            if (back.field(i) != r.field(i) && back.field(i) != QString(r.field(i)).remove(QStringLiteral("\r\n")))
                std::abort();
        }
    }
    return 0;
}
