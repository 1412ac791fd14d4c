#pragma once
// Raised where the program cannot go on (the connect rule found no database): its message
// is shown in a box captioned "Erro na Base de Dados" and the program ends. It is not an
// Error: no handler rule reports it as one, and no `catch (const Error &)` swallows it.
#include <QString>
#include <exception>

class FimDoPrograma : public std::exception {
public:
    explicit FimDoPrograma(QString mensagem, bool erro = false) : m_mensagem(std::move(mensagem)), m_erro(erro) {}
    const QString &mensagem() const { return m_mensagem; }
    const char *what() const noexcept override { return "Fim do programa"; }

    static QString titulo() { return QStringLiteral("Erro na Base de Dados"); }
    // Shows the message box of the end (caption above, OK; no icon, or the error icon for
    // an end that says something is broken, a damaged database).
    void mostra() const;

private:
    QString m_mensagem;
    bool m_erro = false;
};
