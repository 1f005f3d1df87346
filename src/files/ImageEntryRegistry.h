#pragma once
// The pictures and media of one save, one container entry per distinct item.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Gives every picture or medium of a save its entry name under "images/".
// Names are compared without regard to letter case. An item whose name is
// new gets that name; an item with the bytes of one already registered under
// the same requested name shares its entry; an item with other bytes gets a
// free name with a number before the extension (shot.png, shot2.png,
// shot3.png). Requested names are first reduced to plain file names.
class TImageEntryRegistry {
public:
    struct TEntry {
        QString Name;      // entry name, without the "images/" folder
        QByteArray Data;   // the exact bytes to store
        QString Requested; // the plain name the item was registered under
    };

    // Registers an item and answers the entry name to store in the XML.
    QString Add(const QString& name, const QByteArray& data);

    const QList<TEntry>& Entries() const { return entries_; }
    int Count() const { return int(entries_.size()); }
    // Index of the entry named Name ignoring case, or -1.
    int IndexOf(const QString& name) const;
    void Clear();

private:
    QString FreeName(const QString& name) const;

    QList<TEntry> entries_;
    QHash<QString, int> index_; // case-folded entry name -> index
};
