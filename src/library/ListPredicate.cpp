// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ListPredicate.h"

#include <QDateTime>
#include <vector>

namespace camdeck {

// A parsed predicate is a tree of comparisons joined by "and".
struct ListPredicate::Node {
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, And };
    // parseAnd relies on this default: it creates its node without setting op, while
    // parseComparison overwrites it.
    Op op = Op::And;
    QString key;
    QVariant value;
    std::vector<std::shared_ptr<const Node>> children; // only for And
};

namespace {

using Node = ListPredicate::Node;
using Op = Node::Op;

// Plain comparison of two field values of the same kind; nullopt when they cannot be ordered.
std::optional<int> compareValues(const QVariant& a, const QVariant& b) {
    // Both values must hold exactly the same type, as nothing is converted: a date against a
    // string, or any number, falls through to nullopt. Dates compare as instants, so the same
    // moment written with two UTC offsets is equal.
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const qint64 x = a.toDateTime().toMSecsSinceEpoch(), y = b.toDateTime().toMSecsSinceEpoch();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseSensitive);
    return std::nullopt;
}

// Recursive descent over the text with one shared position: parse calls parseAnd, which calls
// parseTerm, which either returns to parseAnd inside parentheses or reads a comparison. A null
// result at any level fails the whole parse, so a failed branch never needs to put the position
// back.
class Parser {
public:
    Parser(const QString& text, const QVariantList& arguments) : text_(text), arguments_(arguments) {}

    std::shared_ptr<const Node> parse() {
        auto node = parseAnd();
        skipSpaces();
        // Text left over makes the whole predicate invalid: in `a = "x" b` the comparison parses,
        // but the position stops at b.
        if (!node || pos_ != text_.size())
            return nullptr;
        return node;
    }

private:
    std::shared_ptr<const Node> parseAnd() {
        auto first = parseTerm();
        if (!first)
            return nullptr;
        auto all = std::make_shared<Node>();
        all->children.push_back(first);
        while (consume(QStringLiteral("&&"))) {
            auto next = parseTerm();
            // An operator with nothing valid after it, as in `a = "x" &&`, is an error and not a
            // shorter predicate.
            if (!next)
                return nullptr;
            all->children.push_back(next);
        }
        // A lone term is returned as it is, so an And node holds at least two children.
        if (all->children.size() == 1)
            return first;
        return all;
    }

    std::shared_ptr<const Node> parseTerm() {
        if (consume(QStringLiteral("("))) {
            auto inner = parseAnd();
            if (!inner || !consume(QStringLiteral(")")))
                return nullptr;
            return inner;
        }
        return parseComparison();
    }

    std::shared_ptr<const Node> parseComparison() {
        skipSpaces();
        const qsizetype start = pos_;
        // A key ends at the first character that is no letter, digit or underscore, so `type="x"`
        // needs no spaces around the operator.
        while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'_'))
            ++pos_;
        if (pos_ == start)
            return nullptr;
        auto node = std::make_shared<Node>();
        node->key = text_.mid(start, pos_ - start);
        // Longer operators first, so "<=" is not read as "<".
        static const std::pair<const char*, Op> ops[] = {{"!=", Op::NotEqual},     {"<=", Op::LessEqual},
                                                         {">=", Op::GreaterEqual}, {"=", Op::Equal},
                                                         {"<", Op::Less},          {">", Op::Greater}};
        bool found = false;
        for (const auto& [text, op] : ops) {
            if (consume(QString::fromLatin1(text))) {
                node->op = op;
                found = true;
                break;
            }
        }
        if (!found)
            return nullptr;
        auto value = parseValue();
        if (!value)
            return nullptr;
        node->value = *value;
        return node;
    }

    std::optional<QVariant> parseValue() {
        if (consume(QStringLiteral("%@"))) {
            // Arguments are used up in the order the %@ marks appear in the text. Too few fail the
            // parse; surplus ones are ignored.
            if (nextArgument_ >= arguments_.size())
                return std::nullopt;
            return arguments_[nextArgument_++];
        }
        if (!consume(QStringLiteral("\"")))
            return std::nullopt;
        // There is no escape for a quote: the literal runs to the next one, so it may contain
        // spaces, && or parentheses but no quote.
        const qsizetype end = text_.indexOf(u'"', pos_);
        if (end < 0)
            return std::nullopt;
        QString literal = text_.mid(pos_, end - pos_);
        pos_ = end + 1;
        return QVariant(literal);
    }

    bool consume(QStringView token) {
        // Spaces are skipped even when the token does not match; that is harmless because they may
        // stand before any token.
        skipSpaces();
        if (QStringView(text_).mid(pos_).startsWith(token)) {
            pos_ += token.size();
            return true;
        }
        return false;
    }

    void skipSpaces() {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    // References, not copies: the string and the list must outlive the parser, as the predicate's
    // own members do.
    const QString& text_;
    const QVariantList& arguments_;
    qsizetype pos_ = 0;
    qsizetype nextArgument_ = 0;
};

bool evaluateNode(const Node& node, const TableRow& row) {
    if (node.op == Op::And) {
        for (const auto& child : node.children)
            if (!evaluateNode(*child, row))
                return false;
        return true;
    }
    const auto order = compareValues(row.value(node.key), node.value);
    // Values that cannot be compared count as different, so only != holds for them; = and the four
    // ordering operators are false.
    if (!order)
        return node.op == Op::NotEqual;
    switch (node.op) {
    case Op::Equal:
        return *order == 0;
    case Op::NotEqual:
        return *order != 0;
    case Op::Less:
        return *order < 0;
    case Op::LessEqual:
        return *order <= 0;
    case Op::Greater:
        return *order > 0;
    case Op::GreaterEqual:
        return *order >= 0;
    case Op::And:
        break;
    }
    return false;
}

} // namespace

// The parser reads the members, not the parameters, which have been moved from by then. This
// depends on format_ and arguments_ being declared before root_ in the class, since members are
// initialised in declaration order.
ListPredicate::ListPredicate(QString format, QVariantList arguments)
    : format_(std::move(format)), arguments_(std::move(arguments)),
      root_(Parser(format_, arguments_).parse()) {}

ListPredicate::~ListPredicate() = default;
// Copies share the parsed tree; its nodes are const, so neither copy can change the other's.
ListPredicate::ListPredicate(const ListPredicate& other) = default;
ListPredicate& ListPredicate::operator=(const ListPredicate& other) = default;

bool ListPredicate::isValid() const {
    return root_ != nullptr;
}

bool ListPredicate::evaluate(const TableRow& row) const {
    return root_ && evaluateNode(*root_, row);
}

QString SortDescriptor::description() const {
    return QStringLiteral("(%1, %2)")
        .arg(key, ascending ? QStringLiteral("ascending") : QStringLiteral("descending"));
}

int SortDescriptor::compare(const TableRow& a, const TableRow& b) const {
    // Rows whose values cannot be compared count as equal in both directions, since negating 0
    // leaves 0.
    const int order = compareValues(a.value(key), b.value(key)).value_or(0);
    return ascending ? order : -order;
}

} // namespace camdeck
