#include "install.h"

#include "core/platform/platform.h"
#include "core/ui/tskfb.h"
#include "pricetag.h"

#include <QPushButton>

namespace barcode {

void Install(tskfb& main, db::Session&)
{
    // the button stays hidden in this edition; it works wherever it is shown
    if (auto* b = main.findChild<QPushButton*>(QStringLiteral("btnPriceTags"))) {
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, &main, [] {
            const PriceTagResult r = PriceTagSheet();
            if (!r.ok) platform::current().error(r.message);
        });
    }
}

} // namespace barcode
