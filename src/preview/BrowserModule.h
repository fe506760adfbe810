#pragma once

#include <QtPlugin>

class QString;
class QWidget;

// What the browser module offers. The rendered page lives in a module of its own, loaded the
// first time a page is shown, so that the programs start without loading the browser engine.
class TBrowserFactory
{
public:
    virtual ~TBrowserFactory() = default;
    // A new browser view, owned by `parent`, showing nothing yet.
    virtual QWidget *CreateBrowser(QWidget *parent) = 0;
    // Shows `html` in a view made by CreateBrowser, as if written into a blank document: no
    // base address, so relative addresses lead nowhere.
    virtual void SetHtml(QWidget *browser, const QString &html) = 0;
};

#define TBrowserFactory_iid "Sitewick.TBrowserFactory/1.0"
Q_DECLARE_INTERFACE(TBrowserFactory, TBrowserFactory_iid)

namespace BrowserModule {

// The factory of the browser module, loaded on the first call from the program's folder or,
// for a program run where it was built, from the build's module folder; it stays loaded.
// Throws Exception when the module cannot be loaded, or when the engine could not start in
// this process (BrowserSandbox), before anything of the engine is loaded.
TBrowserFactory &Factory();

} // namespace BrowserModule
