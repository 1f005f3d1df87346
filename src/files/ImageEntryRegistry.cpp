#include "files/ImageEntryRegistry.h"

#include "files/ZipEntryNames.h"

int TImageEntryRegistry::IndexOf(const QString& name) const { return index_.value(name.toCaseFolded(), -1); }

void TImageEntryRegistry::Clear()
{
    entries_.clear();
    index_.clear();
}

QString TImageEntryRegistry::Add(const QString& name, const QByteArray& data)
{
    const QString plain = PlainEntryName(name);
    const int existing = IndexOf(plain);
    if (existing >= 0) {
        // The same bytes registered before under this name, whichever entry
        // name they received, share that entry.
        if (entries_[existing].Data == data)
            return entries_[existing].Name;
        const QString folded = plain.toCaseFolded();
        for (const TEntry& entry : std::as_const(entries_)) {
            if (entry.Requested.toCaseFolded() == folded && entry.Data == data)
                return entry.Name;
        }
    }
    const QString entryName = existing >= 0 ? FreeName(plain) : plain;
    index_.insert(entryName.toCaseFolded(), int(entries_.size()));
    entries_.append({entryName, data, plain});
    return entryName;
}

// The next name not in use: the number at the end of the name before its
// extension (1 when there is none) is raised by one until the name is free.
QString TImageEntryRegistry::FreeName(const QString& name) const
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    QString base = dot >= 0 ? name.left(dot) : name;

    qint64 n = 1;
    QString candidate;
    do {
        qsizetype digits = 0;
        while (digits < base.size() && base[base.size() - 1 - digits].isDigit()
               && base[base.size() - 1 - digits].unicode() < 128)
            ++digits;
        // Numbers too long for 64 bits stay part of the base, so the name
        // only grows and the search still ends.
        if (digits > 0 && digits <= 18) {
            n = base.right(digits).toLongLong();
            base.chop(digits);
        }
        ++n;
        base += QString::number(n);
        candidate = base + extension;
    } while (IndexOf(candidate) >= 0);
    return candidate;
}
