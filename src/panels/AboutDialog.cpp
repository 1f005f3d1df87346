/*
 * Builds a dialog with two pages in a stacked widget: one with the product's name, version and
 * description, one with buttons that open rating pages. The constructor makes both pages at once,
 * and ShowTab afterwards only switches between them. Web addresses, whether behind a link label or
 * a button, go out through OpenWebAddress, while the "#like" link stays inside the dialog and
 * turns to the second page. The closing buttons of both pages end the dialog through accept.
 */
#include "panels/AboutDialog.h"

#include "shell/Helpers.h"
#include "shell/ProductInfo.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Makes a label whose whole text is one anchor. Address and text are both escaped, so an ampersand
// or a quote in the address cannot end the href early.
QLabel* Link(const QString& address, const QString& text, QWidget* parent)
{
    // The two-argument arg fills both markers in one pass, so a percent sequence inside the
    // address, such as "%20", is not mistaken for the second marker.
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped()),
                             parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // While external links are off, QLabel emits linkActivated instead of opening the address
    // itself; the connection below depends on that signal.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { OpenWebAddress(link); });
    return label;
}

// Makes an empty framed box with a shadow; the caller adds a layout and the contents.
QWidget* Card(QWidget* parent)
{
    auto* card = new QWidget(parent);
    // The "#card" selector in the style sheet matches this name, which keeps the fill and border
    // on the box and off the labels inside it.
    card->setObjectName(QStringLiteral("card"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The card is the look's text background (white in the light look, dark
    // in the dark one) with the look's text on it.
    card->setStyleSheet(QStringLiteral("#card { background: palette(base); border: 1px solid palette(mid); } "
                                       "QLabel { color: palette(text); }"));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    // 3 * 0.7071 is about 2.12 on each axis, so the shadow lies 3 pixels away along the diagonal,
    // to the lower right.
    shadow->setOffset(3 * 0.7071, 3 * 0.7071);
    shadow->setBlurRadius(3);
    // Black at alpha 77 of 255, about 30 % opaque.
    shadow->setColor(QColor(0, 0, 0, 77));
    // The widget takes ownership of the effect, so nothing has to delete it.
    card->setGraphicsEffect(shadow);
    return card;
}

} // namespace

// The order in which the pages are added fixes their numbers, and ShowTab and the "#like" link
// rely on it: about is 0, like is 1.
TFrmAbout::TFrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(tr("About Pictova"));
    const QString home = QString::fromLatin1(kHomePageAddress);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    auto* about = new QWidget(pages_);
    about->setObjectName(QStringLiteral("TabAbout"));
    auto* aboutLayout = new QVBoxLayout(about);
    QWidget* card = Card(about);
    auto* cardLayout = new QVBoxLayout(card);
    auto* name = new QLabel(QStringLiteral("Pictova"), card);
    name->setObjectName(QStringLiteral("lbName"));
    // The name in grey: the look's text colour, 40 % towards the card.
    const QColor grey = MixedColor(palette().color(QPalette::Text), palette().color(QPalette::Base), 0.6);
    // The mixed colour goes into the sheet as #rrggbb, worked out once from the dialog's palette
    // at construction.
    name->setStyleSheet(QStringLiteral("font-size: 46pt; color: %1;").arg(grey.name()));
    cardLayout->addWidget(name);
    QLabel* url = Link(home, home, card);
    url->setObjectName(QStringLiteral("lbUrl"));
    url->setAlignment(Qt::AlignRight);
    cardLayout->addWidget(url);
    lbVersion_ = new QLabel(tr("Version %1").arg(ProductVersion()), card);
    lbVersion_->setObjectName(QStringLiteral("lbVersion"));
    cardLayout->addWidget(lbVersion_);
    cardLayout->addWidget(new QLabel(tr("Free software for Linux, made with Qt."), card));
    auto* info = new QLabel(tr("Pictova\u2122 is a free image editor, designed to create, annotate and edit screenshots "
                               "in SVG format for technical documentation and user assistance.\n\n"
                               "Made by Mavren Labs."),
                            card);
    info->setObjectName(QStringLiteral("lbInfo"));
    info->setWordWrap(true);
    cardLayout->addWidget(info);
    // The "#like" target only makes the text clickable; the handler ignores it and turns to page
    // 1.
    label1_ = new QLabel(QStringLiteral("<a href=\"#like\">%1</a>").arg(tr("Give Pictova a Like...")), card);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label1_, &QLabel::linkActivated, this, [this] { ShowTab(1); });
    cardLayout->addWidget(label1_);
    aboutLayout->addWidget(card);
    auto* close = new QPushButton(tr("OK"), about);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    aboutLayout->addWidget(close, 0, Qt::AlignRight);
    pages_->addWidget(about);

    auto* like = new QWidget(pages_);
    like->setObjectName(QStringLiteral("TabLike"));
    auto* likeLayout = new QVBoxLayout(like);
    auto* banner = new QLabel(QStringLiteral("Pictova\u2122"), like);
    banner->setStyleSheet(QStringLiteral("font-size: 32pt;"));
    likeLayout->addWidget(banner);
    QLabel* url2 = Link(home, home, like);
    url2->setObjectName(QStringLiteral("Label6"));
    likeLayout->addWidget(url2);
    QWidget* likeCard = Card(like);
    auto* likeCardLayout = new QVBoxLayout(likeCard);
    auto* ask = new QLabel(tr("Do you like Pictova? Tell your friends about it! And give us a like and a quick review on "
                              "these websites:"),
                           likeCard);
    ask->setWordWrap(true);
    ask->setStyleSheet(QStringLiteral("font-size: 18pt;"));
    likeCardLayout->addWidget(ask);
    // The captions pass through tr() here, at run time, while the addresses stay plain C strings
    // until the loop converts them.
    const std::pair<const char*, QString> sites[] = {{kSlashdotAddress, tr("Like Pictova on Slashdot")},
                                                    {kAlternativeToAddress, tr("Like Pictova on AlternativeTo")}};
    for (const auto& [address, caption] : sites) {
        auto* button = new QPushButton(caption, likeCard);
        // The click handler captures this string by value, because it runs long after the loop
        // variables and the sites array are gone.
        const QString target = QString::fromLatin1(address);
        button->setToolTip(target);
        button->setMinimumHeight(48);
        connect(button, &QPushButton::clicked, this, [target] { OpenWebAddress(target); });
        likeCardLayout->addWidget(button);
    }
    likeLayout->addWidget(likeCard);
    auto* close2 = new QPushButton(tr("Close"), like);
    close2->setObjectName(QStringLiteral("btnClose2"));
    connect(close2, &QPushButton::clicked, this, &QDialog::accept);
    likeLayout->addWidget(close2, 0, Qt::AlignRight);
    pages_->addWidget(like);
    resize(504, 392);
}

// Page 1 is chosen for 1 alone; other numbers give page 0, so ShowTab(5) and ShowTab(-1) both show
// the about page.
void TFrmAbout::ShowTab(int tab) { pages_->setCurrentIndex(tab == 1 ? 1 : 0); }

int TFrmAbout::CurrentTab() const { return pages_->currentIndex(); }
