/*
 * Compiles a filter text into a tree once and then evaluates the tree for each row. The lexer
 * produces the whole token list, and a recursive-descent parser reads it with one method per
 * precedence level: OR, AND, NOT, then a parenthesis or a single comparison. Field names are
 * numbered while parsing; a node holds only the number, and the caller's function turns it into
 * the row's value. Syntax errors are thrown while parsing, but a literal that is no number for its
 * field is found only when a row delivers a numeric value.
 */
#include "platform/dataset/filterexpression.h"

#include "platform/errors.h"

#include <QLocale>
#include <QMetaType>
#include <vector>

// ---------------------------------------------------------------------------------------
// The tree

namespace {

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

// Lets the tree keep the field on the left whichever way the text was written. Equality and
// inequality are symmetric and come back unchanged.
CompareOp mirrored(CompareOp op)
{
    // "'3' < SEQ" is "SEQ > '3'"
    switch (op) {
    case CompareOp::Less: return CompareOp::Greater;
    case CompareOp::Greater: return CompareOp::Less;
    case CompareOp::LessEqual: return CompareOp::GreaterEqual;
    case CompareOp::GreaterEqual: return CompareOp::LessEqual;
    default: return op;
    }
}

// Takes the sign of a three-way comparison, the convention shared by order() and QString::compare,
// so one switch serves numbers and texts.
bool holds(CompareOp op, int order)
{
    switch (op) {
    case CompareOp::Equal: return order == 0;
    case CompareOp::NotEqual: return order != 0;
    case CompareOp::Less: return order < 0;
    case CompareOp::Greater: return order > 0;
    case CompareOp::LessEqual: return order <= 0;
    case CompareOp::GreaterEqual: return order >= 0;
    }
    return false;
}

template<typename T>
int order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Bool is not in the list, so a boolean field is compared as text, with "true" or "false".
bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool isNumberType(int id)
{
    return isIntegerType(id) || id == QMetaType::Double || id == QMetaType::Float;
}

// "%" matches any run of characters (also none), "_" exactly one; everything else matches
// itself, case included. Backtracks only to the last "%", which keeps it linear for the
// patterns the program uses.
bool likeMatches(QStringView s, QStringView p)
{
    // starP is the place of the last "%" and starS the point in the text up to which it has
    // swallowed characters. On a mismatch that "%" takes one more character and matching resumes
    // right after it. For "abcbd" and "a%bd" the first "b" fits but "c" is not "d", so "%" grows
    // to "bc" and the final "bd" matches.
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        // Tested before the literal comparison, so that a "%" in the text itself does not use up
        // the wildcard as a plain character.
        if (pi < p.size() && p[pi] == u'%') {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p[pi] == u'_' || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up, so whatever is left of the pattern must be able to match nothing, and
    // only "%" can.
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

// A quoted text compared with a number field: read as a number, with the decimal point or,
// as people type it here, a decimal comma.
bool textToNumber(const QString &text, double *number)
{
    // "12,5" is read as 12.5, but "1.234,5" has both signs and is refused. On failure *number is
    // left alone.
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok && t.contains(u',') && !t.contains(u'.'))
        v = QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
    if (ok)
        *number = v;
    return ok;
}

} // namespace

struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, Like, IsNull };
    Kind kind = Kind::Compare;
    std::unique_ptr<Node> left, right;   // And / Or: both; Not: left

    int field = -1;                      // Compare, Like, IsNull
    bool negated = false;                // NOT LIKE, IS NOT NULL
    CompareOp op = CompareOp::Equal;

    // The literal of a comparison, prepared at parse time so that matching never re-reads it.
    QString literal;                     // unquoted text, or the numeral as written; for LIKE the pattern
    bool literalIsText = false;          // quoted, as opposed to a numeral
    bool prefix = false;                 // "= 'abc*'" / "<> 'abc*'": literal holds "abc"
    bool hasNumber = false;              // literal reads as a number
    double number = 0;
    // Kept beside the double because a double cannot hold every whole number above 2^53:
    // 9007199254740993 would be taken for its neighbour ending in 2.
    bool hasInteger = false;             // ... and as a whole number that fits 64 bits
    qint64 integer = 0;

    // The filter text and the names are passed along only to word the error for a literal that is
    // not a number.
    bool eval(const std::function<QVariant(int)> &field, const QString &filterText,
              const QStringList &fieldNames) const;
};

namespace {

[[noreturn]] void invalid(const QString &filterText, const QString &why)
{
    throw DataError(QStringLiteral("Filtro inválido: %1 (%2)").arg(filterText, why));
}

} // namespace

bool FilterExpression::Node::eval(const std::function<QVariant(int)> &fieldValue, const QString &filterText,
                                  const QStringList &fieldNames) const
{
    switch (kind) {
    case Kind::And:
        // The right side is evaluated only when the left one is true, so its field is not asked
        // for otherwise. Or does the same when the left one is false.
        return left->eval(fieldValue, filterText, fieldNames) && right->eval(fieldValue, filterText, fieldNames);
    case Kind::Or:
        return left->eval(fieldValue, filterText, fieldNames) || right->eval(fieldValue, filterText, fieldNames);
    case Kind::Not:
        return !left->eval(fieldValue, filterText, fieldNames);
    case Kind::IsNull: {
        const QVariant v = fieldValue(field);
        // The comparison with negated flips the result: for IS NOT NULL a null gives true != true,
        // which is false.
        return v.isNull() != negated;
    }
    case Kind::Like: {
        // A null field is unknown and so never LIKE anything (see Compare below).
        const QVariant v = fieldValue(field);
        // Decided before negated is applied, so "CATEC NOT LIKE 'A%'" drops the rows without a
        // category, while "NOT CATEC LIKE 'A%'" keeps them.
        if (v.isNull())
            return false;
        return likeMatches(v.toString(), literal) != negated;
    }
    case Kind::Compare:
        break;
    }

    // A comparison with a null field is false, whatever the operator, and NOT of it is
    // therefore true: "NOT CATEC LIKE '_._.71%'" keeps the rows without a category, and
    // "SEQ <> 2" drops the rows without a line number. This is the behaviour the
    // quadro filters were written against.
    const QVariant v = fieldValue(field);
    if (v.isNull())
        return false;

    // Comes before the number test, so a prefix works on the written form of any value: "SEQ =
    // '1*'" keeps 1, 10 and 12.
    if (prefix) {
        const bool starts = v.toString().startsWith(literal);
        return op == CompareOp::NotEqual ? !starts : starts;
    }

    const int type = v.metaType().id();
    // The type of the row's value decides, not the quotes in the filter: "SEQ = '3'" is a numeric
    // comparison when the field delivers an integer.
    if (isNumberType(type)) {
        if (!hasNumber)
            invalid(filterText, QStringLiteral("'%1' não é um número para o campo %2").arg(literal, fieldNames.value(field)));
        // Exact for whole numbers on both sides. "SEQ < 2.5" has no integer form and goes through
        // double below.
        if (hasInteger && isIntegerType(type))
            return holds(op, order(v.toLongLong(), integer));
        return holds(op, order(v.toDouble(), number));
    }
    // Other types are compared in their text form, case included. A QDate turns into ISO text, so
    // a literal like '2024-01-31' also orders correctly.
    return holds(op, QString::compare(v.toString(), literal, Qt::CaseSensitive));
}

// ---------------------------------------------------------------------------------------
// Reading the text

namespace {

struct Token {
    enum class Kind { End, Name, Text, Numeral, Op, Open, Close, And, Or, Not, Like, Is, Null };
    Kind kind = Kind::End;
    QString value;     // name (as written), unquoted text, numeral, operator
    qsizetype pos = 0; // 0-based offset in the filter text
};

class Lexer {
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    std::vector<Token> tokens()
    {
        // The list always ends with an End token and so is never empty; the parser relies on that
        // to have a token to look at.
        std::vector<Token> out;
        for (;;) {
            Token t = next();
            out.push_back(t);
            if (t.kind == Token::Kind::End)
                return out;
        }
    }

private:
    Token next()
    {
        const QString &s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace())
            ++m_pos;
        Token t;
        t.pos = m_pos;
        if (m_pos >= s.size())
            return t;

        const QChar c = s[m_pos];
        if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Token::Kind::Open : Token::Kind::Close;
            t.value = c;
            ++m_pos;
            return t;
        }
        if (c == u'\'') {
            t.kind = Token::Kind::Text;
            // Starts past the opening quote. Two quotes in a row stand for one in the text and a
            // single one ends it: 'D''AGUA' gives D'AGUA.
            for (++m_pos;; ++m_pos) {
                if (m_pos >= s.size())
                    invalid(s, QStringLiteral("aspas abertas na posição %1 sem fechamento").arg(t.pos + 1));
                if (s[m_pos] == u'\'') {
                    if (m_pos + 1 < s.size() && s[m_pos + 1] == u'\'') {
                        t.value += u'\'';
                        ++m_pos;
                    } else {
                        ++m_pos;
                        return t;
                    }
                } else {
                    t.value += s[m_pos];
                }
            }
        }
        // The token is a Name without a look at the keywords, so [NOT] or a name with spaces can
        // be used as a field.
        if (c == u'[') {
            const qsizetype close = s.indexOf(u']', m_pos + 1);
            if (close < 0)
                invalid(s, QStringLiteral("colchete aberto na posição %1 sem fechamento").arg(t.pos + 1));
            t.kind = Token::Kind::Name;
            t.value = s.mid(m_pos + 1, close - m_pos - 1).trimmed();
            if (t.value.isEmpty())
                invalid(s, QStringLiteral("nome de campo vazio na posição %1").arg(t.pos + 1));
            m_pos = close + 1;
            return t;
        }
        if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            // Takes the whole run of operator characters before looking it up, so "!=" or "=<" is
            // reported as one unknown operator and not split in two.
            qsizetype end = m_pos;
            while (end < s.size() && (s[end] == u'=' || s[end] == u'<' || s[end] == u'>' || s[end] == u'!'))
                ++end;
            t.kind = Token::Kind::Op;
            t.value = s.mid(m_pos, end - m_pos);
            static const QStringList known{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                           QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
            if (!known.contains(t.value))
                invalid(s, QStringLiteral("operador desconhecido '%1' na posição %2").arg(t.value).arg(t.pos + 1));
            m_pos = end;
            return t;
        }
        // There is no arithmetic in the language, so a sign directly before a digit or a point
        // belongs to the numeral. "- 5" with a space is an unexpected character.
        const bool signedNumeral = (c == u'-' || c == u'+') && m_pos + 1 < s.size()
            && (s[m_pos + 1].isDigit() || s[m_pos + 1] == u'.');
        if (c.isDigit() || signedNumeral || (c == u'.' && m_pos + 1 < s.size() && s[m_pos + 1].isDigit()))
            return numeral(t);
        if (c.isLetter() || c == u'_') {
            qsizetype end = m_pos;
            while (end < s.size() && (s[end].isLetterOrNumber() || s[end] == u'_'))
                ++end;
            t.value = s.mid(m_pos, end - m_pos);
            m_pos = end;
            // Keywords count in any case, while value keeps the spelling of the text for messages.
            const QString upper = t.value.toUpper();
            if (upper == u"AND") t.kind = Token::Kind::And;
            else if (upper == u"OR") t.kind = Token::Kind::Or;
            else if (upper == u"NOT") t.kind = Token::Kind::Not;
            else if (upper == u"LIKE") t.kind = Token::Kind::Like;
            else if (upper == u"IS") t.kind = Token::Kind::Is;
            else if (upper == u"NULL") t.kind = Token::Kind::Null;
            else t.kind = Token::Kind::Name;
            return t;
        }
        invalid(s, QStringLiteral("caractere inesperado '%1' na posição %2").arg(c).arg(t.pos + 1));
    }

    Token numeral(Token t)
    {
        const QString &s = m_text;
        qsizetype end = m_pos;
        if (s[end] == u'-' || s[end] == u'+')
            ++end;
        while (end < s.size() && s[end].isDigit())
            ++end;
        if (end < s.size() && s[end] == u'.') {
            ++end;
            while (end < s.size() && s[end].isDigit())
                ++end;
        }
        // The exponent is taken only when a digit follows. In "12E" end stays before the "E", and
        // the letter test below then rejects the numeral.
        if (end < s.size() && (s[end] == u'e' || s[end] == u'E')) {
            qsizetype e = end + 1;
            if (e < s.size() && (s[e] == u'-' || s[e] == u'+'))
                ++e;
            if (e < s.size() && s[e].isDigit()) {
                while (e < s.size() && s[e].isDigit())
                    ++e;
                end = e;
            }
        }
        // "12ABC" is neither a numeral nor a name
        if (end < s.size() && (s[end].isLetter() || s[end] == u'_'))
            invalid(s, QStringLiteral("número malformado na posição %1").arg(t.pos + 1));
        t.kind = Token::Kind::Numeral;
        t.value = s.mid(m_pos, end - m_pos);
        m_pos = end;
        return t;
    }

    // A reference, so the text must outlive the lexer.
    const QString &m_text;
    qsizetype m_pos = 0;
};

QString describe(const Token &t)
{
    switch (t.kind) {
    case Token::Kind::End: return QStringLiteral("o fim do texto");
    case Token::Kind::Text: return QStringLiteral("'%1'").arg(t.value);
    default: return QStringLiteral("\"%1\"").arg(t.value);
    }
}

} // namespace

// Each parsing method starts at the token m_at and leaves it just after what it has read. The
// field list belongs to the caller and is filled as names turn up.
class FilterParser {
public:
    FilterParser(const QString &text, QStringList &fields) : m_text(text), m_fields(fields)
    {
        m_tokens = Lexer(text).tokens();
    }

    std::unique_ptr<FilterExpression::Node> parseAll()
    {
        // Stops at the first token that cannot continue the expression. If that is not End, part
        // of the text was left unread, which is an error and not something to ignore.
        auto root = orExpr();
        if (peek().kind == Token::Kind::Close)
            fail(QStringLiteral("\")\" sem \"(\" correspondente na posição %1").arg(peek().pos + 1));
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("esperado AND ou OR na posição %1, encontrado %2").arg(peek().pos + 1).arg(describe(peek())));
        return root;
    }

private:
    using Node = FilterExpression::Node;
    using Kind = Token::Kind;

    const Token &peek() const { return m_tokens[m_at]; }
    // Does not move past the last token, which is End, so peek() stays within the list. The
    // reference remains valid while parsing goes on, because m_tokens does not change after the
    // constructor.
    const Token &take() { return m_tokens[m_at < m_tokens.size() - 1 ? m_at++ : m_at]; }

    [[noreturn]] void fail(const QString &why) const { invalid(m_text, why); }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // Its operands come from the tighter level, so "a OR b AND c" becomes Or(a, And(b, c)). The
    // loop groups from the left: "a OR b OR c" is (a OR b) OR c.
    std::unique_ptr<Node> orExpr()
    {
        auto n = andExpr();
        while (peek().kind == Kind::Or) {
            take();
            n = binary(Node::Kind::Or, std::move(n), andExpr());
        }
        return n;
    }

    std::unique_ptr<Node> andExpr()
    {
        auto n = notExpr();
        while (peek().kind == Kind::And) {
            take();
            n = binary(Node::Kind::And, std::move(n), notExpr());
        }
        return n;
    }

    // Calls itself for the operand, so "NOT NOT a" is accepted. NOT binds tighter than AND: "NOT a
    // AND b" is (NOT a) AND b.
    std::unique_ptr<Node> notExpr()
    {
        if (peek().kind == Kind::Not) {
            take();
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            n->left = notExpr();
            return n;
        }
        return primary();
    }

    std::unique_ptr<Node> primary()
    {
        if (peek().kind == Kind::Open) {
            // Kept so that a missing ")" can be reported at the place of its "(" and not at the
            // end of the text.
            const Token open = take();
            auto n = orExpr();
            if (peek().kind != Kind::Close) {
                if (peek().kind == Kind::End)
                    fail(QStringLiteral("\"(\" da posição %1 sem \")\" correspondente").arg(open.pos + 1));
                fail(QStringLiteral("esperado \")\" na posição %1, encontrado %2").arg(peek().pos + 1).arg(describe(peek())));
            }
            take();
            return n;
        }
        return comparison();
    }

    bool isOperand(const Token &t) const
    {
        return t.kind == Kind::Name || t.kind == Kind::Text || t.kind == Kind::Numeral;
    }

    const Token &operand(const QString &after)
    {
        if (!isOperand(peek()))
            fail(QStringLiteral("falta um campo ou valor %1na posição %2, encontrado %3")
                     .arg(after.isEmpty() ? QString() : QStringLiteral("depois de %1 ").arg(after))
                     .arg(peek().pos + 1)
                     .arg(describe(peek())));
        return take();
    }

    // Names are stored in upper case and once each: "SEQ > 1 AND seq < 5" uses number 0 twice. The
    // position in this list is the number that matches() passes to the caller's function, so
    // entries must not be reordered.
    int fieldIndex(const QString &name)
    {
        const QString upper = name.toUpper();
        qsizetype i = m_fields.indexOf(upper);
        if (i < 0) {
            m_fields.append(upper);
            i = m_fields.size() - 1;
        }
        return int(i);
    }

    // Prepares all readings at once, since the field's type is not known before a row is
    // evaluated. '3' gives the text, the number 3 and the integer 3; '2,5' gives the text and the
    // number 2.5; 'abc' gives only the text.
    void setLiteral(Node &n, const Token &t)
    {
        n.literal = t.value;
        n.literalIsText = t.kind == Kind::Text;
        if (n.literalIsText) {
            n.hasNumber = textToNumber(t.value, &n.number);
        } else {
            bool ok = false;
            n.number = QLocale::c().toDouble(t.value, &ok);
            n.hasNumber = ok;
        }
        if (n.hasNumber) {
            bool ok = false;
            const QString whole = n.literalIsText ? t.value.trimmed() : t.value;
            n.integer = whole.toLongLong(&ok);
            n.hasInteger = ok;
        }
    }

    // Reads the first operand before it knows the form, then lets the next token choose: IS, LIKE
    // or NOT LIKE, or a comparison operator.
    std::unique_ptr<Node> comparison()
    {
        const Token first = operand(QString());
        auto n = std::make_unique<Node>();

        if (peek().kind == Kind::Is) {
            if (first.kind != Kind::Name)
                fail(QStringLiteral("IS NULL exige um campo, na posição %1").arg(first.pos + 1));
            take();
            n->kind = Node::Kind::IsNull;
            n->field = fieldIndex(first.value);
            if (peek().kind == Kind::Not) {
                take();
                n->negated = true;
            }
            if (peek().kind != Kind::Null)
                fail(QStringLiteral("esperado NULL na posição %1, encontrado %2").arg(peek().pos + 1).arg(describe(peek())));
            take();
            return n;
        }

        bool notLike = false;
        // NOT is consumed only when LIKE follows. In "SEQ NOT 3" it stays in place and is reported
        // below as a missing operator.
        if (peek().kind == Kind::Not && m_at + 1 < m_tokens.size() && m_tokens[m_at + 1].kind == Kind::Like) {
            take();
            notLike = true;
        }
        if (peek().kind == Kind::Like) {
            take();
            if (first.kind != Kind::Name)
                fail(QStringLiteral("LIKE exige um campo à esquerda, na posição %1").arg(first.pos + 1));
            // A numeral is accepted as well and serves as a pattern in its written form; a name is
            // refused.
            const Token &pattern = operand(QStringLiteral("LIKE"));
            if (pattern.kind == Kind::Name)
                fail(QStringLiteral("LIKE exige um texto entre aspas, na posição %1").arg(pattern.pos + 1));
            n->kind = Node::Kind::Like;
            n->negated = notLike;
            n->field = fieldIndex(first.value);
            n->literal = pattern.value;
            return n;
        }

        if (peek().kind != Kind::Op)
            fail(QStringLiteral("falta um operador de comparação na posição %1, encontrado %2")
                     .arg(peek().pos + 1)
                     .arg(describe(peek())));
        const Token opToken = take();
        const Token second = operand(QStringLiteral("\"%1\"").arg(opToken.value));

        CompareOp op = CompareOp::Equal;
        if (opToken.value == u"<>") op = CompareOp::NotEqual;
        else if (opToken.value == u"<") op = CompareOp::Less;
        else if (opToken.value == u">") op = CompareOp::Greater;
        else if (opToken.value == u"<=") op = CompareOp::LessEqual;
        else if (opToken.value == u">=") op = CompareOp::GreaterEqual;

        const bool firstIsField = first.kind == Kind::Name;
        const bool secondIsField = second.kind == Kind::Name;
        // Equal flags mean two fields or two values. A node has room for one field and one
        // literal, so exactly one side must be a name.
        if (firstIsField == secondIsField)
            fail(firstIsField
                     ? QStringLiteral("a comparação da posição %1 tem dois campos; compare um campo com um valor").arg(first.pos + 1)
                     : QStringLiteral("a comparação da posição %1 não tem campo").arg(first.pos + 1));

        const Token &field = firstIsField ? first : second;
        const Token &value = firstIsField ? second : first;
        n->kind = Node::Kind::Compare;
        n->field = fieldIndex(field.value);
        n->op = firstIsField ? op : mirrored(op);
        setLiteral(*n, value);
        // Has to follow setLiteral, which fills in the literal that is shortened here: 'abc*' is
        // kept as "abc". With other operators such as "<" the star stays an ordinary character.
        if (n->literalIsText && value.value.endsWith(u'*')
            && (n->op == CompareOp::Equal || n->op == CompareOp::NotEqual)) {
            n->prefix = true;
            n->literal.chop(1);
        }
        return n;
    }

    const QString &m_text;
    QStringList &m_fields;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

// ---------------------------------------------------------------------------------------

FilterExpression::FilterExpression() = default;

FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression e;
    e.m_text = text;
    // A blank text leaves the tree empty, and matches() then accepts every row.
    if (text.trimmed().isEmpty())
        return e;
    FilterParser parser(text, e.m_fields);
    e.m_root = parser.parseAll();
    return e;
}

bool FilterExpression::isEmpty() const
{
    return !m_root;
}

QString FilterExpression::text() const
{
    return m_text;
}

QStringList FilterExpression::fieldNames() const
{
    return m_fields;
}

bool FilterExpression::matches(const std::function<QVariant(int)> &field) const
{
    if (!m_root)
        return true;
    return m_root->eval(field, m_text, m_fields);
}
