// Feeds arbitrary bytes to the online list page's parser, as a page in UTF-8 and in the Korean code
// page, and to the ad page's title protocol, checking what every row and address may be.
#include "FuzzOptions.h"
#include "browser/online/OnlineList.h"
#include "records/Cp949.h"

#include <cstdint>
#include <cstdlib>

namespace {
const QString Base = QStringLiteral("http://gibo.example/dn/");
const QString Dir = QStringLiteral("/nonexistent-zivi-fuzz/gibos/");

void check(bool ok) {
    if (!ok) std::abort();
}

void parse(const QString& html) {
    const online::ListPage page = online::ParseListPage(html, Base, Dir);
    check(page.hasRecords || page.rows.isEmpty());
    for (const online::OnlineRow& row : page.rows) {
        check(!row.downloaded);
        if (row.isEmpty()) {
            check(row.title.isEmpty() && row.localName.isEmpty());
            continue;
        }
        check(row.address.startsWith(Base));
        // A local name is never a path: empty (refused) or a plain name.
        check(row.localName.isEmpty() || online::IsAcceptableLocalName(row.localName));
        check(!row.localName.contains(QLatin1Char('/')) && !row.localName.contains(QLatin1Char('\\')));
        check(row.localName != QLatin1String("..") && row.localName != QLatin1String("."));
    }
    // Whatever the title, only a web address is ever to be opened.
    const QUrl url = online::LinkTitleTarget(html);
    check(!url.isValid() || url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    const QByteArray body = online::ListRequestBody(html);
    check(body.isEmpty() || body.startsWith("ydat="));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    parse(QString::fromUtf8(bytes));
    parse(cp949::decode(bytes));
    return 0;
}
