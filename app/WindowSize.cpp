#include "app/WindowSize.h"

namespace velundia {

QSize minimumWindowSize(QSize design, QSize available) {
    if (available.isEmpty()) return design;
    return design.boundedTo(available);
}

}  // namespace velundia
