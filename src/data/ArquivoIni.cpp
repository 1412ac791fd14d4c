#include "data/ArquivoIni.h"

#include "platform/errors.h"
#include "platform/files/filedoor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace {

// The largest configuration file read: the suite's own are a few kilobytes.
constexpr qint64 LimiteConfiguracao = 1024 * 1024;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same number, so every byte comes back unchanged.
const char16_t kFaixa80a9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString deWindows1252(const QByteArray &bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        texto.append(b >= 0x80 && b <= 0x9F ? QChar(kFaixa80a9F[b - 0x80]) : QChar(b));
    }
    return texto;
}

// False when a character has no place in the code page.
bool paraWindows1252(const QString &texto, QByteArray &saida)
{
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            saida.append(char(u));
            continue;
        }
        int achado = -1;
        for (int i = 0; i < 32 && achado < 0; ++i)
            if (kFaixa80a9F[i] == u)
                achado = i;
        if (achado < 0)
            return false;
        saida.append(char(0x80 + achado));
    }
    return true;
}

// One line of the file as it is on disk: its bytes, its own line end, and its text.
struct LinhaIni {
    QByteArray bytes;
    QByteArray fim;   // "\r\n", "\n", "\r", or empty for a last line without one
    QString texto;
};

// The whole file, split into lines without losing a byte.
struct ConteudoIni {
    bool existe = false;
    bool utf8 = false;
    QByteArray bom;
    std::vector<LinhaIni> linhas;
    QByteArray fimDeLinha = "\r\n";   // the file's own, for lines added

    static ConteudoIni le(const QString &caminho)
    {
        ConteudoIni c;
        if (!QFileInfo::exists(caminho))
            return c;
        // A configuration file is a few kilobytes: a device, a FIFO or a huge file in its
        // place is refused rather than read without end.
        QByteArray bytes = readUserFile(caminho, LimiteConfiguracao, QStringLiteral("o arquivo de configuração"));
        c.existe = true;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            c.bom = bytes.left(3);
            bytes.remove(0, 3);
            c.utf8 = true;
        } else {
            // Plain ASCII reads the same either way; anything else is UTF-8 only when it
            // decodes as such.
            QStringDecoder teste(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // The decoder works only when its result becomes a string.
            const QString decodificado = teste.decode(bytes);
            Q_UNUSED(decodificado);
            const bool soAscii = std::all_of(bytes.cbegin(), bytes.cend(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
            c.utf8 = !soAscii && !teste.hasError();
        }
        bool fimEscolhido = false;
        qsizetype inicio = 0;
        while (inicio < bytes.size()) {
            qsizetype i = inicio;
            while (i < bytes.size() && bytes.at(i) != '\r' && bytes.at(i) != '\n')
                ++i;
            LinhaIni linha;
            linha.bytes = bytes.mid(inicio, i - inicio);
            if (i < bytes.size()) {
                const bool crlf = bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n';
                linha.fim = bytes.mid(i, crlf ? 2 : 1);
                if (!fimEscolhido) {
                    c.fimDeLinha = linha.fim;
                    fimEscolhido = true;
                }
                i += linha.fim.size();
            }
            linha.texto = c.decodifica(linha.bytes);
            c.linhas.push_back(std::move(linha));
            inicio = i;
        }
        return c;
    }

    QString decodifica(const QByteArray &bytes) const { return utf8 ? QString::fromUtf8(bytes) : deWindows1252(bytes); }

    QByteArray codifica(const QString &texto, const QString &caminho) const
    {
        if (utf8)
            return texto.toUtf8();
        QByteArray saida;
        if (!paraWindows1252(texto, saida))
            throw Error(QStringLiteral("O valor \"%1\" tem caracteres que o arquivo de configuração %2 não pode guardar.").arg(texto, caminho));
        return saida;
    }

    QByteArray bytes() const
    {
        QByteArray saida = bom;
        for (const LinhaIni &l : linhas)
            saida += l.bytes + l.fim;
        return saida;
    }
};

bool ehSecao(const QString &linha, QString *nome)
{
    const QString t = linha.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        *nome = t.mid(1, t.size() - 2).trimmed();
        return true;
    }
    return false;
}

// The position of "=" when the line sets `chave` (comments never do), else -1.
qsizetype igualDaChave(const QString &linha, const QString &chave)
{
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    if (igual <= 0)
        return -1;
    const QString k = linha.left(igual).trimmed();
    if (k.startsWith(QLatin1Char(';')) || k.compare(chave, Qt::CaseInsensitive) != 0)
        return -1;
    return igual;
}
} // namespace

bool ArquivoIni::existe() const
{
    return QFileInfo::exists(m_caminho);
}

QString ArquivoIni::localiza(const QString &pasta, const QString &nome)
{
    QDir dir(pasta);
    if (dir.exists(nome))
        return dir.filePath(nome);
    const QStringList itens = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &item : itens)
        if (item.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(item);
    return dir.filePath(nome);
}

QString ArquivoIni::ReadString(const QString &secao, const QString &chave, const QString &padrao) const
{
    const ConteudoIni conteudo = ConteudoIni::le(m_caminho);
    bool dentro = false;
    for (const LinhaIni &linha : conteudo.linhas) {
        QString nome;
        if (ehSecao(linha.texto, &nome)) {
            dentro = nome.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro)
            continue;
        const qsizetype igual = igualDaChave(linha.texto, chave);
        if (igual > 0)
            return linha.texto.mid(igual + 1).trimmed();
    }
    return padrao;
}

void ArquivoIni::WriteString(const QString &secao, const QString &chave, const QString &valor) const
{
    ConteudoIni conteudo = ConteudoIni::le(m_caminho);
    auto &linhas = conteudo.linhas;
    const int total = int(linhas.size());
    int inicioSecao = -1, fimSecao = total, linhaChave = -1;
    for (int i = 0; i < total; ++i) {
        QString nome;
        if (ehSecao(linhas[size_t(i)].texto, &nome)) {
            if (inicioSecao >= 0) {
                fimSecao = i;
                break;
            }
            if (nome.compare(secao, Qt::CaseInsensitive) == 0)
                inicioSecao = i;
            continue;
        }
        if (inicioSecao >= 0 && linhaChave < 0 && igualDaChave(linhas[size_t(i)].texto, chave) > 0)
            linhaChave = i;
    }

    auto novaLinha = [&](const QString &texto) {
        LinhaIni l;
        l.texto = texto;
        l.bytes = conteudo.codifica(texto, m_caminho);
        l.fim = conteudo.fimDeLinha;
        return l;
    };
    // A line added after the last one gives that line the end it lacked.
    auto terminaUltima = [&](int antesDe) {
        if (antesDe > 0 && antesDe == int(linhas.size()) && linhas.back().fim.isEmpty())
            linhas.back().fim = conteudo.fimDeLinha;
    };

    if (linhaChave >= 0) {
        // The key keeps its spelling and the blanks around "="; only the value changes.
        LinhaIni &l = linhas[size_t(linhaChave)];
        qsizetype inicioValor = igualDaChave(l.texto, chave) + 1;
        while (inicioValor < l.texto.size() && (l.texto.at(inicioValor) == QLatin1Char(' ') || l.texto.at(inicioValor) == QLatin1Char('\t')))
            ++inicioValor;
        const QString texto = l.texto.left(inicioValor) + valor;
        l.bytes = conteudo.codifica(texto, m_caminho);
        l.texto = texto;
    } else if (inicioSecao >= 0) {
        // After the section's last setting, before the blank lines that end it.
        int pos = fimSecao;
        while (pos - 1 > inicioSecao && linhas[size_t(pos - 1)].texto.trimmed().isEmpty())
            --pos;
        terminaUltima(pos);
        linhas.insert(linhas.begin() + pos, novaLinha(chave + QLatin1Char('=') + valor));
    } else {
        terminaUltima(int(linhas.size()));
        if (!linhas.empty() && !linhas.back().texto.trimmed().isEmpty())
            linhas.push_back(novaLinha(QString()));
        linhas.push_back(novaLinha(QLatin1Char('[') + secao + QLatin1Char(']')));
        linhas.push_back(novaLinha(chave + QLatin1Char('=') + valor));
    }

    // The configuration file in use is protected from every other writer, not from its own.
    writeFileAtomically(m_caminho, conteudo.bytes(), OutputFiles::Protected::OwnWriter);
}

QByteArray ArquivoIni::conteudo() const
{
    return readUserFile(m_caminho, LimiteConfiguracao, QStringLiteral("o arquivo de configuração"));
}

void ArquivoIni::confereLeitura() const
{
    const QString oQue = QStringLiteral("o arquivo de configuração");
    const QFileInfo info(m_caminho);
    if (!info.exists())
        throw Error(QStringLiteral("O arquivo de configuração não foi encontrado: %1 (sem ele não se sabe onde está o banco de dados).")
                        .arg(QDir::toNativeSeparators(m_caminho)));
    const QByteArray bytes = readUserFile(m_caminho, LimiteConfiguracao, oQue);
    // Text of the suite's code page or UTF-8 holds no NUL byte; UTF-16 and UTF-32 hold one
    // in every ASCII character.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0'))
        throw Error(QStringLiteral("Não foi possível ler %1 \"%2\": ele está gravado em UTF-16 (ou outra codificação de caracteres largos), "
                                   "que o sistema não lê; grave-o em Windows-1252 ou UTF-8.")
                        .arg(oQue, QDir::toNativeSeparators(m_caminho)));
}
