#pragma once

#include "app/prompter.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zavira::app {

class Session;

// "Utilizator", the user's own account ("Contul meu"): a new password typed twice and the identity
// card printed on receipts. "Memoreaza" stores them through the session and, once the window is
// closed, tells in a box titled "Schimbare cont" whether they were stored; "Renunt" and Esc close
// it without storing.
//
// Children for tests: "ParolaNoua", "VerificaParola", "Legitimatia", "Memoreaza", "Renunt".
class TForm5 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFieldLength = 32;

    TForm5(Session& session, Prompter& prompter, QWidget* parent = nullptr);

    // Shows the window modally, both password fields holding the password of the current login and
    // "Legitimatia" the current identity card.
    int showAccount();

private:
    void memoreaza();

    Session& session_;
    Prompter& prompter_;
    QLineEdit* newPassword_;
    QLineEdit* repeatedPassword_;
    QLineEdit* identityCard_;
};

}  // namespace zavira::app
