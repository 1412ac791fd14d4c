/*
 * Replaces the message box presenter with one that writes to the given stream, and puts the
 * previous one back on destruction. The stream must outlive the object, and nested objects must
 * end in reverse order.
 */
#include "CaixasSemJanela.h"

#include <QStringList>
#include <QTextStream>

CaixasSemJanela::CaixasSemJanela(QTextStream &erro)
    : m_anterior(CaixaMensagem::trocaApresentador([&erro](const CaixaMensagem::Pedido &p) {
          erro << umaLinha(p.texto) << "\n";
          erro.flush();
          // A box that names no default button is answered with Ok.
          return p.padrao != CaixaMensagem::Nenhum ? p.padrao : CaixaMensagem::Ok;
      }))
{
}

CaixasSemJanela::~CaixasSemJanela()
{
    CaixaMensagem::trocaApresentador(std::move(m_anterior));
}

QString CaixasSemJanela::umaLinha(const QString &texto)
{
    return CaixaMensagem::textoVisivel(texto).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}
