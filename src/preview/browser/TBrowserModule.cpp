/*
 * Makes QWebEngineView widgets for the preview and sets HTML on them.
 */
#include "preview/browser/TBrowserModule.h"

#include <QUrl>
#include <QWebEngineView>

QWidget *TBrowserModule::CreateBrowser(QWidget *parent)
{
    return new QWebEngineView(parent);
}

void TBrowserModule::SetHtml(QWidget *browser, const QString &html)
{
    // browser must come from CreateBrowser; no base URL is given for relative links.
    static_cast<QWebEngineView *>(browser)->setHtml(html, QUrl());
}
