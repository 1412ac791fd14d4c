#include "support/ouvintemudo.h"

#include <gtest/gtest.h>

OuvinteMudo::OuvinteMudo()
{
    // Without an event loop the connections wait in the system's queue, accepted and unread.
    EXPECT_TRUE(m_servidor.listen(QHostAddress::LocalHost, 0)) << m_servidor.errorString().toStdString();
}

QString OuvinteMudo::servidor() const
{
    return QStringLiteral("127.0.0.1/%1").arg(porta());
}
