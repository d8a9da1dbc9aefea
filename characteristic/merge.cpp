// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge.h"

namespace har {

FieldMerge mergeByField(const TCharacteristic &base, const TCharacteristic &mine,
                        const TCharacteristic &theirs)
{
    FieldMerge result;
    result.merged = mine;
    for (const FieldInfo &f : fields()) {
        const QVariant b = f.get(base);
        const QVariant m = f.get(mine);
        const QVariant t = f.get(theirs);
        if (t == b || t == m)
            continue; // nothing new from them, or the same as the user's
        if (m == b) {
            f.set(result.merged, t);
            result.theirs.append(f.id);
        } else {
            result.conflicts.append(f.id);
        }
    }
    return result;
}

} // namespace har
