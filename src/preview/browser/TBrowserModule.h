#pragma once

#include "preview/BrowserModule.h"

#include <QObject>

// The browser module's one object: makes the web views that render the previewed page.
class TBrowserModule : public QObject, public TBrowserFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TBrowserFactory_iid)
    Q_INTERFACES(TBrowserFactory)

public:
    QWidget *CreateBrowser(QWidget *parent) override;
    void SetHtml(QWidget *browser, const QString &html) override;
};
