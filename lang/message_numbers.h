// Names for the message numbers the program shows: a call site reads as what
// it shows (Komunikat(kom::OdczytPoprawny)), while the numbers stay the
// catalogue's keys. The English text of each message is given beside it.
#pragma once

namespace kom {

// ---- menus, pages and captions of the main window
constexpr int Plik = 0;                  // "File"
constexpr int Otworz = 1;                // "Open"
constexpr int Zapisz = 3;                // "Save"
constexpr int ZapiszJako = 4;            // "Save as"
constexpr int Zamknij = 5;               // "Close"
constexpr int Ustawienia = 15;           // "Settings "
constexpr int StanPamieci = 16;          // "Memory status"
constexpr int MenuTest = 17;             // "Test"
constexpr int SprawdzWersje = 18;        // "Check version"
constexpr int Wersja = 19;               // "Version"
constexpr int Jezyk = 20;                // "Language"
constexpr int JezykPolski = 21;          // "Polish"; the languages follow in their numbers' order up to 26
constexpr int OUsb = 27;                 // "USB"
constexpr int ONas = 29;                 // "About us"
constexpr int StanPolaczenia = 32;       // " Connection status "
constexpr int KomunikacjaZPanelem = 35;  // " Communication with panel "
constexpr int OdczytUstawien = 36;       // "Read settings"
constexpr int ZapisUstawien = 37;        // "Write settings"
constexpr int TypWyjscia = 38;           // " Output Type "
constexpr int Normalne = 39;             // "Normal"
constexpr int Rewersyjne = 40;           // "Reverse"
constexpr int SterowanieWyjscia = 41;    // " Output Control "
constexpr int Przekaznik = 42;           // "Relay"
constexpr int Elektrozaczep = 43;        // "E-Lock"
constexpr int UstawieniaLokalu = 44;     // " Button %d Settings "
constexpr int UstawieniaAdministratora = 46;  // " Admin Settings "
constexpr int Karty = 47;                     // "Cards"
constexpr int KodOtwierania = 48;             // "Opening code:"
constexpr int UstawieniaDodatkowe = 50;       // "Additional settings"
constexpr int CzasWyjscia = 52;               // "Output time"
constexpr int CzasOpoznieniaInput = 53;       // "INPUT delay time"
constexpr int BlokadaPrzywracania = 54;       // "Disable recovery factory codes and cards"
constexpr int DodajKarte = 79;                // "Add card"
constexpr int UsunKarte = 80;                 // "Remove card"
constexpr int ZmianaHasla = 153;              // "Change password"
constexpr int Haslo = 156;                    // "Password:"

// ---- the connection status
constexpr int BrakPolaczenia = 30;        // "No connection with panel!"
constexpr int PolaczonoZPanelem = 31;     // "Connected with panel"
constexpr int BrakKablaUsb = 33;          // "USB cable not connected"
constexpr int PodlaczonoKabelUsb = 34;    // "USB cable connected"
constexpr int BledneHaslo = 45;           // "Incorrect password!"
constexpr int ToNieJestPanel = 49;        // "Device is not a Vestino-PRO panel!"
constexpr int NieobslugiwanaWersja = 59;  // "This program is not suitable for this version of panel."
constexpr int ZainstalujSterownik = 351;  // "Install the USB driver!"
// "The USB cable is plugged in (%s), but the system does not let this user open it. ..."
constexpr int BrakUprawnienDoKabla = 355;

// ---- reading, writing, cards, files
constexpr int Drukuj = 94;                 // "Print"
constexpr int BladDruku = 395;             // "Printing failed:"
constexpr int CzyNadpisacKarte = 124;      // "Overwrite the card No."
constexpr int ZKomorki = 125;              // "from the apartment No."
constexpr int CzyPrzeslacZmiany = 130;     // "Do you want to send changes to the module"
constexpr int WyjscieZProgramu = 131;      // "KRD - leaving the program"
constexpr int KartaNr = 148;               // "Card no: "
constexpr int Uwaga = 170;                 // "NOTE !"
constexpr int BladOdczytuKarty = 171;      // "Error when reading the card!"
constexpr int ProbujeszWpisacKarte = 172;  // "You are trying to enter a card number "
constexpr int KartaJuzPrzypisana = 173;    // "This card is already assigned to "
constexpr int NiewlasciwyPlik = 176;       // "Wrong file"
constexpr int NaPozycji = 181;             // " position "
constexpr int ZblizKarte = 189;            // "Present card..."
constexpr int OdczytZPanelu = 190;         // "Reading from the module"
constexpr int ZapisDoPanelu = 191;         // "Writing to the module"
constexpr int OdczytPoprawny = 192;        // "Reading succeeded"
constexpr int ZapisPoprawnyZapiszKopie =
    193;                          // "Writing succeeded. Do you want to save copy of the setting to file?"
constexpr int BladOdczytu = 194;  // "Error while reading from the panel!"
constexpr int BladZapisu = 195;   // "Error while writing to the panel!"
constexpr int TrwaOdczyt = 196;   // "Reading in progress..."
constexpr int TrwaZapis = 197;    // "Writing in progress..."
constexpr int UstawieniaZostanaNadpisane = 201;  // "All the settings in the Panel will be overwritten, ..."
constexpr int UstawieniaZmienilySie =
    203;  // "Settings changed. Do you want to save copy of the setting to file?"

// ---- the installer password and its dialog
constexpr int ZapiszDoPanelu = 150;        // "Write to the panel"
constexpr int Anuluj = 151;                // "Cancel"
constexpr int NoweHasloInstalatora = 152;  // "New installer password"
constexpr int Ok = 154;                    // "OK"
constexpr int HasloInstalatora = 155;      // "Installer password"
constexpr int HasloZapisane = 167;         // "Password has been saved to the panel!"
constexpr int TrwaZmianaHasla = 188;       // "Changing the password..."
// The new password went out, but no read under it gave the row back as written.
constexpr int HasloNiePotwierdzone =
    390;  // "The new password was sent, but the panel could not confirm it..."
// Not confirmed, and the station still takes the old password only.
constexpr int HasloStareWMocy =
    391;  // "The panel did not take the new password. The old password is still in force."
// Not confirmed, but the station takes the new password.
constexpr int HasloNoweWMocy =
    392;  // "The panel takes the new password, but its settings row did not read back..."
// The change dialog's second box: the new password typed again.
constexpr int PowtorzNoweHaslo = 398;  // "Repeat the new password"
// A new password refused before anything is sent.
constexpr int HasloPowtorzoneInne = 399;  // "The two entries of the new password differ. ..."
constexpr int HasloZaKrotkie = 394;       // "The new password must have four digits. ..."

// ---- the message box's buttons
constexpr int PrzyciskOk = 250;      // "OK"
constexpr int PrzyciskTak = 251;     // "Yes"
constexpr int PrzyciskNie = 252;     // "No"
constexpr int PrzyciskAnuluj = 253;  // "Cancel"

// ---- texts of the program's own
constexpr int TrybDemo = 380;                 // "DEMO – simulated panel, no cable in use"
constexpr int StronaNiedostepna = 381;        // "The page cannot be displayed"
constexpr int NieUdaloSiePobracStrony = 382;  // "The page could not be loaded:"
constexpr int Przyczyna = 383;
// Before each write the station's former configuration is kept as a copy.
constexpr int KopieStacji = 385;        // "Station backups..." (the File menu's entry)
constexpr int KopiaNieZachowana = 386;  // "The panel's current settings could not be kept as a copy: %s ..."
constexpr int OdczytDoKopiiNieUdany = 387;  // "reading from the panel failed" (the reason in 386)
// After Open: the entries of the file whose values were not taken, and how many more there are.
constexpr int WpisyNiePrzyjete = 396;  // "These entries of the file were not taken; their fields keep ..."
constexpr int IJeszcze = 397;          // "... and %d more"
// After a write that did not fully take: the entries the station does not
// hold as written, and the copy of its former settings, offered to be loaded.
constexpr int WpisyNieZapisane = 388;  // "The panel does not hold these entries as written:"
constexpr int KopiaDoPrzywrocenia =
    389;  // "The panel's former settings were kept in the copy:\n%s\nLoad this copy into the window? ..."
// The entries of the configuration as the window names them.
constexpr int WpisLokalu = 400;          // "Button %d" (an apartment)
constexpr int WpisAdministratora = 401;  // "Admin"
constexpr int WpisKarty = 402;           // "%s, card %d" (the owner, the slot from 1)
constexpr int WpisKodu = 403;            // "%s, opening code" (the owner)
// Before a write: what it changes in the station, compared with what the
// station holds now (the question itself is UstawieniaZostanaNadpisane).
constexpr int ZapisZmieni = 404;         // "The write changes these entries in the panel:"
constexpr int ZmienioneOdOdczytu = 405;  // "Entries changed at the panel since ...: %d. ..."
constexpr int ZmienionyWPanelu = 406;    // "(changed at the panel since the last read)" (after an entry)
constexpr int WartoscPusta = 407;        // "(empty)" (a free card slot)
constexpr int PanelMaUstawienia = 408;   // "The panel already holds these settings. Nothing was sent."
constexpr int PanelZmienilSie = 409;     // "The panel's settings changed while the question was open. ..."
constexpr int BajtyNiewidoczne = 410;    // "Bytes of the panel's memory that the window does not show"
// A settings file saved over one that others could use is the user's alone now.
constexpr int PlikZamknietyDlaInnych = 393;  // "Other users of this computer could use the file %s. ..."
constexpr int OpisPolaKarty =
    384;  // "Internal card number, up to 9 digits" (what a screen reader says of a card box) // "Reason:"

}  // namespace kom
