// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a video's `flagged` into the list's flag image. Registered by name at start so that the
// list's flag column finds it the way the interface's bindings name it.

#include <QIcon>
#include <QString>
#include <QVariant>
#include <memory>

namespace camdeck {

class ValueTransformer {
public:
    virtual ~ValueTransformer() = default;
    virtual QVariant transformedValue(const QVariant& value) const = 0;
    virtual bool allowsReverseTransformation() const { return false; }

    // The process-wide table of named transformers.
    static void setValueTransformer(std::shared_ptr<const ValueTransformer> transformer, const QString& name);
    static std::shared_ptr<const ValueTransformer> valueTransformerForName(const QString& name);
};

inline constexpr auto flagValueTransformerName = "FlagValueTransformer";

class FlagValueTransformer : public ValueTransformer {
public:
    // The boolean true gives the image "red flag" (a QIcon); anything else, or a missing image, none.
    QVariant transformedValue(const QVariant& value) const override;
};

} // namespace camdeck
