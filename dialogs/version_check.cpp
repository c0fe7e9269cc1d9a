// The version check on panel 5 of the edit-panel dialog: the address of the
// maker's update page and the OK button that leaves it.
#include "dialogs/panel_edycji.h"
#include "dialogs/web_view.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"

QString TForm_Panel_Edycji::AdresSprawdzeniaWersji() {
  // The update server answers for this program (product code PROVQ, version
  // number 10) in Polish or, for every other language, in English.
  return preferences::UpdateServer() + QStringLiteral("/update/chkupdate.php?ver_nmb=10&prog=PROVQ&lang=") +
         (Nr_Jezyka == 0 ? QStringLiteral("pl") : QStringLiteral("en"));
}

void TForm_Panel_Edycji::Button_sprawdz_wersjeClick() {
  if (WebBrowserWersja) WebBrowserWersja->Navigate(QStringLiteral("about:blank"));
  close();
}
