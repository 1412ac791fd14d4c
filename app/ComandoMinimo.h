#pragma once
#include "platform/dataset/csvwriter.h"

#include <QString>
#include <QStringList>

struct ContextoUsuario;
struct Instalacao;

// Each runs on the database of the installation the dispatcher resolved.
// `velsaro minimo [--ate DD/MM/AAAA] [--unidade 1|1000] [--csv ARQUIVO] [--csv-formato simples|planilha] [--xlsx ARQUIVO]`:
// for the period's end (default: the exercise's last posting) and each stage, the minimum
// of the year and up to the period, the net health expenditure applied, what is still to
// apply, and the estimate of the year's end. Exit 0 done, 1 bad input or failure, 2 the
// journal has no postings yet.
int comandoMinimo(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao);

// `velsaro historico [--ate DD/MM/AAAA] [--unidade 1|1000] [--csv ARQUIVO] [--csv-formato ...]
// [--xlsx ARQUIVO] [--png ARQUIVO]`: Quadro 5 at 31 December of every exercise the installation holds (the
// current one at the period's end), oldest first, with the years that could not be read
// and why. The same exit statuses.
int comandoHistorico(const QStringList &args, const ContextoUsuario &contexto, const Instalacao &instalacao);

// `velsaro acompanhamento --projecao`: the follow-up's months with the projected months to
// December. Outputs already named by the follow-up's options; the same exit statuses.
int comandoAcompanhamentoProjetado(int unidade, const QString &csv, CsvDialect dialeto, const QString &xlsx, const QString &png,
                                   const ContextoUsuario &contexto, const Instalacao &instalacao);
