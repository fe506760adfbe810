#pragma once

#include "common/UnitFormConfigGenera.h"

// The writer's name for the general settings dialog: the same form and behaviour.
class TFormWriterConfigGenera : public TFormConfigGenera
{
    Q_OBJECT

public:
    explicit TFormWriterConfigGenera(QWidget *owner)
        : TFormConfigGenera(owner)
    {
        setObjectName(QStringLiteral("TFormWriterConfigGenera"));
    }
};
