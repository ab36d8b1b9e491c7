// A family that is not installed (the program asks for a Windows UI font) is
// mapped to an installed font that covers Japanese, so no text shows as boxes.
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "platform/qt/QtSupport.h"

namespace kestrum {

void SubstituteMissingFamily(const QString& family) {
    if (family.isEmpty() || QFontDatabase::hasFamily(family)) {
        return;
    }
    QStringList standIns;
    // Proportional first: the Windows UI font is proportional.
    for (const char* preferred : {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"}) {
        if (QFontDatabase::hasFamily(preferred)) {
            standIns << preferred;
        }
    }
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty() && !standIns.contains(japanese.first())) {
        standIns << japanese.first();
    }
    if (!standIns.isEmpty()) {
        QFont::insertSubstitutions(family, standIns);
    }
}

}  // namespace kestrum
