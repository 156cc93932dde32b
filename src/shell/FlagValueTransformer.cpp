// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FlagValueTransformer.h"

#include "shell/ListIcons.h"

#include <QHash>

namespace camdeck {

namespace {
// Keeps named transformers in one table, built on first use so that registration may happen at any
// point of startup, and supplies the one that draws the flag.
QHash<QString, std::shared_ptr<const ValueTransformer>>& transformers() {
    static QHash<QString, std::shared_ptr<const ValueTransformer>> table;
    return table;
}
} // namespace

void ValueTransformer::setValueTransformer(std::shared_ptr<const ValueTransformer> transformer,
                                           const QString& name) {
    transformers().insert(name, transformer);
}

std::shared_ptr<const ValueTransformer> ValueTransformer::valueTransformerForName(const QString& name) {
    // An unknown name gives a null pointer, which callers must check.
    return transformers().value(name);
}

QVariant FlagValueTransformer::transformedValue(const QVariant& value) const {
    // The type is checked as well, since toBool() would also accept a number such as 1.
    if (value.typeId() != QMetaType::Bool || !value.toBool())
        return {};
    const QIcon flag = resourceIcon(QStringLiteral("red flag"));
    if (flag.isNull())
        return {};
    return flag;
}

} // namespace camdeck
