<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ABOUTDLG</name>
    <message>
        <source>Kestravo</source>
        <translation>Kestravo</translation>
    </message>
    <message>
        <source>Encoder - Decoder</source>
        <translation>Kodierer – Dekodierer</translation>
    </message>
    <message>
        <source>MIT licence, Kestravo team</source>
        <translation>MIT-Lizenz, Kestravo-Team</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>https://kestravo.example/</source>
        <translation>https://kestravo.example/</translation>
    </message>
</context>
<context>
    <name>B64APP</name>
    <message>
        <source>kestravo: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)
</source>
        <translation>kestravo: kein Bildschirm, auf dem das Fenster erscheinen kann (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt)
</translation>
    </message>
</context>
<context>
    <name>B64File</name>
    <message>
        <source>a group held a single symbol, whose 6 bits were lost</source>
        <translation>eine Gruppe enthielt nur ein Zeichen, dessen 6 Bits verloren gingen</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Cannot decode %1: %2</source>
        <translation>%1 kann nicht dekodiert werden: %2</translation>
    </message>
    <message>
        <source>cannot decode %1: %2</source>
        <translation>%1 kann nicht dekodiert werden: %2</translation>
    </message>
    <message>
        <source>input and output are the same file</source>
        <translation>Eingabe und Ausgabe sind dieselbe Datei</translation>
    </message>
    <message>
        <source>1 byte is not Base64 and was skipped, at byte %1</source>
        <translation>1 Byte ist kein Base64 und wurde übersprungen, bei Byte %1</translation>
    </message>
    <message>
        <source>1 byte is not Base64, at byte %1</source>
        <translation>1 Byte ist kein Base64, bei Byte %1</translation>
    </message>
    <message>
        <source>%1 bytes are not Base64 and were skipped, the first at byte %2</source>
        <translation>%1 Bytes sind kein Base64 und wurden übersprungen, das erste bei Byte %2</translation>
    </message>
    <message>
        <source>%1 bytes are not Base64, the first at byte %2</source>
        <translation>%1 Bytes sind kein Base64, das erste bei Byte %2</translation>
    </message>
    <message>
        <source>it begins with a data URI whose header does not end in &quot;;base64,&quot;</source>
        <translation>sie beginnt mit einer Daten-URI, deren Kopf nicht auf „;base64,“ endet</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>sie wurde kürzer, während sie gelesen wurde</translation>
    </message>
    <message>
        <source>it was replaced by another program meanwhile</source>
        <translation>es wurde inzwischen von einem anderen Programm ersetzt</translation>
    </message>
    <message>
        <source>the text is damaged at byte %1: a group holds a single symbol</source>
        <translation>der Text ist bei Byte %1 beschädigt: eine Gruppe enthält nur ein Zeichen</translation>
    </message>
    <message>
        <source>the text is damaged at byte %1: its padding bits are not zero</source>
        <translation>der Text ist bei Byte %1 beschädigt: seine Füllbits sind nicht null</translation>
    </message>
    <message>
        <source>it begins with a data URI whose header is longer than %1 bytes</source>
        <translation>sie beginnt mit einer Daten-URI, deren Kopf länger als %1 Bytes ist</translation>
    </message>
    <message>
        <source>Base64</source>
        <translation>Base64</translation>
    </message>
    <message>
        <source>a data URI with percent escapes</source>
        <translation>eine Daten-URI mit Prozent-Escapes</translation>
    </message>
    <message>
        <source>a data URI</source>
        <translation>eine Daten-URI</translation>
    </message>
    <message>
        <source>a data URI of %1 with percent escapes</source>
        <translation>eine Daten-URI vom Typ %1 mit Prozent-Escapes</translation>
    </message>
    <message>
        <source>a data URI of %1</source>
        <translation>eine Daten-URI vom Typ %1</translation>
    </message>
    <message>
        <source>1 PEM block: %1</source>
        <translation>1 PEM-Block: %1</translation>
    </message>
    <message>
        <source>%1 PEM blocks: %2</source>
        <translation>%1 PEM-Blöcke: %2</translation>
    </message>
    <message>
        <source>a uuencode -m text</source>
        <translation>ein uuencode-m-Text</translation>
    </message>
    <message>
        <source>a uuencode -m text of %1</source>
        <translation>ein uuencode-m-Text von %1</translation>
    </message>
    <message>
        <source>%1 in the URL alphabet</source>
        <translation>%1 im URL-Alphabet</translation>
    </message>
    <message>
        <source>%1, in quotes</source>
        <translation>%1, in Anführungszeichen</translation>
    </message>
    <message>
        <source>%1, in a JSON member</source>
        <translation>%1, in einem JSON-Element</translation>
    </message>
    <message>
        <source>%1, in a CSS url()</source>
        <translation>%1, in einem CSS-url()</translation>
    </message>
    <message>
        <source>%1, in an HTML or XML attribute</source>
        <translation>%1, in einem HTML- oder XML-Attribut</translation>
    </message>
</context>
<context>
    <name>B64Frame</name>
    <message>
        <source>~Decode</source>
        <translation>~Dekodieren</translation>
    </message>
    <message>
        <source>~Encode</source>
        <translation>~Kodieren</translation>
    </message>
    <message>
        <source>E~xit</source>
        <translation>~Beenden</translation>
    </message>
    <message>
        <source>~File</source>
        <translation>~Datei</translation>
    </message>
    <message>
        <source>~Configuration</source>
        <translation>~Einstellungen</translation>
    </message>
    <message>
        <source>~About</source>
        <translation>~Über</translation>
    </message>
    <message>
        <source>Running conversions</source>
        <translation>Laufende Umwandlungen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Kestravo Decoder</source>
        <translation>Kestravo-Decoder</translation>
    </message>
    <message>
        <source>Binary Output Files (*.*)</source>
        <translation>Binäre Ausgabedateien (*.*)</translation>
    </message>
    <message>
        <source>Base 64 Files (*.*)</source>
        <translation>Base64-Dateien (*.*)</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Kestravo: %1 failed: %2</source>
        <translation>Kestravo: %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Kestravo: %1 decoded</source>
        <translation>Kestravo: %1 dekodiert</translation>
    </message>
    <message>
        <source>Kestravo: %1 encoded</source>
        <translation>Kestravo: %1 kodiert</translation>
    </message>
    <message>
        <source>Base 64 Files (%1)</source>
        <translation>Base64-Dateien (%1)</translation>
    </message>
    <message>
        <source>~Paste</source>
        <translation>~Einfügen</translation>
    </message>
    <message>
        <source>~Copy as Base64...</source>
        <translation>Als Base64 ~kopieren...</translation>
    </message>
    <message>
        <source>Copy as ~Data URI...</source>
        <translation>Als ~Daten-URI kopieren...</translation>
    </message>
    <message>
        <source>~Edit</source>
        <translation>~Bearbeiten</translation>
    </message>
    <message>
        <source>%1 is %2: too large for the clipboard, which takes up to %3. Encode it into a file instead?</source>
        <translation>%1 ist %2 groß: zu groß für die Zwischenablage, die bis zu %3 aufnimmt. Stattdessen in eine Datei kodieren?</translation>
    </message>
    <message>
        <source>%1 is not a plain file and may have no end: it cannot go on the clipboard. Encode it into a file instead?</source>
        <translation>%1 ist keine gewöhnliche Datei und hat vielleicht kein Ende: Sie kann nicht in die Zwischenablage. Stattdessen in eine Datei kodieren?</translation>
    </message>
    <message>
        <source>~Encode...</source>
        <translation>~Kodieren...</translation>
    </message>
    <message>
        <source>Copied %1 as Base64 (%2)</source>
        <translation>%1 als Base64 kopiert (%2)</translation>
    </message>
    <message>
        <source>Copied %1 as a data URI (%2)</source>
        <translation>%1 als Daten-URI kopiert (%2)</translation>
    </message>
    <message>
        <source>Cannot encode %1: %2</source>
        <translation>%1 kann nicht kodiert werden: %2</translation>
    </message>
    <message>
        <source>The clipboard is empty: there is nothing to paste.</source>
        <translation>Die Zwischenablage ist leer: Es gibt nichts einzufügen.</translation>
    </message>
    <message>
        <source>The clipboard holds neither files nor text to paste, only %1.</source>
        <translation>Die Zwischenablage enthält weder Dateien noch Text zum Einfügen, nur %1.</translation>
    </message>
    <message>
        <source>The clipboard holds only blanks: there is nothing to paste.</source>
        <translation>Die Zwischenablage enthält nur Leerraum: Es gibt nichts einzufügen.</translation>
    </message>
    <message>
        <source>The dropped text holds only blanks: there is nothing to decode.</source>
        <translation>Der abgelegte Text enthält nur Leerraum: Es gibt nichts zu dekodieren.</translation>
    </message>
    <message>
        <source>The clipboard holds a data URI that is not Base64 (its header does not end in &quot;;base64,&quot;): &quot;%1&quot;</source>
        <translation>Die Zwischenablage enthält eine Daten-URI, die kein Base64 ist (ihr Kopf endet nicht auf „;base64,“): „%1“</translation>
    </message>
    <message>
        <source>The dropped text is a data URI that is not Base64 (its header does not end in &quot;;base64,&quot;): &quot;%1&quot;</source>
        <translation>Der abgelegte Text ist eine Daten-URI, die kein Base64 ist (ihr Kopf endet nicht auf „;base64,“): „%1“</translation>
    </message>
    <message>
        <source>The clipboard holds text that is not Base64: &quot;%1&quot;</source>
        <translation>Die Zwischenablage enthält Text, der kein Base64 ist: „%1“</translation>
    </message>
    <message>
        <source>The dropped text is not Base64: &quot;%1&quot;</source>
        <translation>Der abgelegte Text ist kein Base64: „%1“</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder in %1: %2</source>
        <translation>In %1 kann kein vorläufiger Ordner angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write a temporary file in %1: %2</source>
        <translation>In %1 kann keine vorläufige Datei geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1: %2.
The output %3 was still written from the rest.</source>
        <translation>%1: %2.
Die Ausgabe %3 wurde trotzdem aus dem Rest geschrieben.</translation>
    </message>
    <message>
        <source>~Text...</source>
        <translation>~Text...</translation>
    </message>
    <message>
        <source>Drop a file here, or paste Base64 text (Ctrl+V)</source>
        <translation>Eine Datei hier ablegen oder Base64-Text einfügen (Strg+V)</translation>
    </message>
    <message>
        <source>%1 holds more than %2: too large for the clipboard. Encode it into a file instead?</source>
        <translation>%1 enthält mehr als %2: zu groß für die Zwischenablage. Stattdessen in eine Datei kodieren?</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Zwischenablage</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Could not decode %1: %2</source>
        <translation>%1 konnte nicht dekodiert werden: %2</translation>
    </message>
    <message>
        <source>Could not encode %1: %2</source>
        <translation>%1 konnte nicht kodiert werden: %2</translation>
    </message>
    <message>
        <source>Decoded %1 → %2 (%3)</source>
        <translation>%1 dekodiert → %2 (%3)</translation>
    </message>
    <message>
        <source>Encoded %1 → %2 (%3)</source>
        <translation>%1 kodiert → %2 (%3)</translation>
    </message>
    <message>
        <source>Decoded %1 → %2 (%3, %4)</source>
        <translation>%1 dekodiert → %2 (%3, %4)</translation>
    </message>
    <message>
        <source>Encoded %1 → %2 (%3, %4)</source>
        <translation>%1 kodiert → %2 (%3, %4)</translation>
    </message>
    <message>
        <source>The clipboard holds more than %1 of text, more than Paste takes. Save the text to a file, to decode it from there?</source>
        <translation>Die Zwischenablage enthält mehr als %1 Text, mehr als Einfügen aufnimmt. Den Text in eine Datei speichern, um ihn von dort zu dekodieren?</translation>
    </message>
    <message>
        <source>The dropped text holds more than %1, more than a drop takes. Save the text to a file, to decode it from there?</source>
        <translation>Der abgelegte Text umfasst mehr als %1, mehr als ein Ablegen aufnimmt. Den Text in eine Datei speichern, um ihn von dort zu dekodieren?</translation>
    </message>
    <message>
        <source>~Save...</source>
        <translation>~Speichern...</translation>
    </message>
    <message>
        <source>Cannot save the text to %1: %2</source>
        <translation>Der Text kann nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The clipboard holds links to no local file, which cannot be opened here: &quot;%1&quot;</source>
        <translation>Die Zwischenablage enthält Verweise, die zu keiner lokalen Datei führen und sich hier nicht öffnen lassen: „%1“</translation>
    </message>
    <message>
        <source>%1

Files waiting for their turn: %2. Go on with them?</source>
        <translation>%1

Dateien, die noch warten: %2. Mit ihnen weitermachen?</translation>
    </message>
    <message>
        <source>~Go On</source>
        <translation>~Weiter</translation>
    </message>
    <message>
        <source>Files waiting for their turn: %1. Skip them too?</source>
        <translation>Dateien, die noch warten: %1. Auch sie überspringen?</translation>
    </message>
    <message>
        <source>~Skip Them</source>
        <translation>~Überspringen</translation>
    </message>
</context>
<context>
    <name>CONFIGDLG</name>
    <message>
        <source>Cannot save the settings: neither XDG_CONFIG_HOME nor HOME names a folder</source>
        <translation>Die Einstellungen können nicht gespeichert werden: weder XDG_CONFIG_HOME noch HOME nennt einen Ordner</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Cannot save the settings to %1: %2</source>
        <translation>Die Einstellungen können nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The folder %1 has a name too long to be stored (at most %2 bytes).</source>
        <translation>Der Name des Ordners %1 ist zu lang, um gespeichert zu werden (höchstens %2 Bytes).</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>nowhere: neither XDG_CONFIG_HOME nor HOME names a folder</source>
        <translation>nirgends: weder XDG_CONFIG_HOME noch HOME nennt einen Ordner</translation>
    </message>
    <message>
        <source>Configuration Help</source>
        <translation>Hilfe zu den Einstellungen</translation>
    </message>
    <message>
        <source>Default Base 64 ~Extension:</source>
        <translation>Base64-Datei~endung:</translation>
    </message>
    <message>
        <source>Default Base64 ~Directory:</source>
        <translation>Ordner für Base64-~Dateien:</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Wählen…</translation>
    </message>
    <message>
        <source>Default ~Binary Directory:</source>
        <translation>Ordner für ~Binärdateien:</translation>
    </message>
    <message>
        <source>Default Base 64 Extension: the Base64 files that File › Decode lists, and by whose names a file that is dropped or given is decoded. Write b64, .b64 or *.b64; several patterns stand apart by ; or blanks (*.b64;*.txt).

Default Base64 Directory: where the open dialog of File › Decode starts, and where the save dialog of an encode offers the Base64 file.

Default Binary Directory: where the open dialog of File › Encode starts, and where the save dialog of a decode offers the output.

With a directory field empty, a save dialog starts in the folder of the file being converted, and an open dialog in the folder of the file chosen last, else in the home folder. A leading ~ stands for the home folder; Browse… chooses a folder.

The settings are stored in %1.</source>
        <translation>Base64-Dateiendung: die Base64-Dateien, die Datei › Dekodieren anzeigt und an deren Namen eine abgelegte oder übergebene Datei zum Dekodieren erkannt wird. Schreiben Sie b64, .b64 oder *.b64; mehrere Muster werden durch ; oder Leerzeichen getrennt (*.b64;*.txt).

Ordner für Base64-Dateien: wo der Öffnen-Dialog von Datei › Dekodieren beginnt und wo der Speichern-Dialog einer Kodierung die Base64-Datei anbietet.

Ordner für Binärdateien: wo der Öffnen-Dialog von Datei › Kodieren beginnt und wo der Speichern-Dialog einer Dekodierung die Ausgabe anbietet.

Ist ein Ordnerfeld leer, beginnt ein Speichern-Dialog im Ordner der umzuwandelnden Datei und ein Öffnen-Dialog im Ordner der zuletzt gewählten Datei, sonst im persönlichen Ordner. Ein führendes ~ steht für den persönlichen Ordner; Wählen… wählt einen Ordner.

Die Einstellungen werden in %1 gespeichert.</translation>
    </message>
</context>
<context>
    <name>MailCommand</name>
    <message>
        <source>%1 is a mail without Base64 parts: there is nothing to decode</source>
        <translation>%1 ist eine Mail ohne Base64-Teile: es gibt nichts zu dekodieren</translation>
    </message>
    <message>
        <source>%1 exists already.
Replace it with the part of %2 of that name?</source>
        <translation>%1 existiert bereits.
Durch den gleichnamigen Teil von %2 ersetzen?</translation>
    </message>
    <message>
        <source>~Replace</source>
        <translation>~Ersetzen</translation>
    </message>
    <message>
        <source>Wrote 1 part of %1 into %2: %3</source>
        <translation>1 Teil von %1 nach %2 geschrieben: %3</translation>
    </message>
    <message>
        <source>Wrote %1 parts of %2 into %3: %4</source>
        <translation>%1 Teile von %2 nach %3 geschrieben: %4</translation>
    </message>
</context>
<context>
    <name>MailFile</name>
    <message>
        <source>Cannot read %1 as a mail: it is no file</source>
        <translation>%1 kann nicht als Mail gelesen werden: es ist keine Datei</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail: it is no file</source>
        <translation>%1 kann nicht als Mail gelesen werden: es ist keine Datei</translation>
    </message>
    <message>
        <source>Cannot read %1 as a mail: GMime 3 (libgmime-3.0.so.0) cannot be loaded</source>
        <translation>%1 kann nicht als Mail gelesen werden: GMime 3 (libgmime-3.0.so.0) kann nicht geladen werden</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail: GMime 3 (libgmime-3.0.so.0) cannot be loaded</source>
        <translation>%1 kann nicht als Mail gelesen werden: GMime 3 (libgmime-3.0.so.0) kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Cannot read %1 as a mail</source>
        <translation>%1 kann nicht als Mail gelesen werden</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail</source>
        <translation>%1 kann nicht als Mail gelesen werden</translation>
    </message>
    <message>
        <source>Cannot read %1 as a mail: it holds more than mails do: a line of over 1 MiB, over 10000 parts, over 100000 header fields or over 16 MiB of them and of text around parts</source>
        <translation>%1 kann nicht als Mail gelesen werden: sie enthält mehr als Mails: eine Zeile über 1 MiB, über 10000 Teile, über 100000 Kopfzeilen oder über 16 MiB davon und von Text um die Teile</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail: it holds more than mails do: a line of over 1 MiB, over 10000 parts, over 100000 header fields or over 16 MiB of them and of text around parts</source>
        <translation>%1 kann nicht als Mail gelesen werden: sie enthält mehr als Mails: eine Zeile über 1 MiB, über 10000 Teile, über 100000 Kopfzeilen oder über 16 MiB davon und von Text um die Teile</translation>
    </message>
    <message>
        <source>Cannot read %1 as a mail: its parts are nested more than 500 levels deep</source>
        <translation>%1 kann nicht als Mail gelesen werden: ihre Teile sind mehr als 500 Ebenen tief verschachtelt</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail: its parts are nested more than 500 levels deep</source>
        <translation>%1 kann nicht als Mail gelesen werden: ihre Teile sind mehr als 500 Ebenen tief verschachtelt</translation>
    </message>
</context>
<context>
    <name>PERCENT</name>
    <message>
        <source>Percent Complete</source>
        <translation>Prozent abgeschlossen</translation>
    </message>
</context>
<context>
    <name>ProgramArguments</name>
    <message>
        <source>Usage: kestravo [OPTION]... [FILE]...
Convert files between binary form and Base64 text in the window &quot;Kestravo Decoder&quot;.

Each FILE is converted as if it were dropped on the window: a file named like the stored
Base64 pattern, or one that starts with Base64 text, is decoded; any other file is
encoded. A save dialog asks for each output file, one file after another.

  -h, --help     display this help and exit
  -V, --version  output version information and exit

Exit status: 0 when the window was closed, 1 when no display could be opened, 2 on bad
usage.

To convert without a window, see kestravo-cli(1).
</source>
        <translation>Aufruf: kestravo [OPTION]... [DATEI]...
Wandelt Dateien im Fenster „Kestravo-Decoder“ zwischen Binärform und Base64-Text um.

Jede DATEI wird umgewandelt, als wäre sie auf dem Fenster abgelegt worden: Eine Datei,
deren Name zum gespeicherten Base64-Muster passt oder die mit Base64-Text beginnt, wird
dekodiert, jede andere kodiert. Ein Speichern-Dialog fragt nach jeder Ausgabedatei, eine
nach der anderen.

  -h, --help     diese Hilfe anzeigen und beenden
  -V, --version  Versionsinformation anzeigen und beenden

Rückgabewert: 0, wenn das Fenster geschlossen wurde, 1, wenn sich kein Bildschirm öffnen
ließ, 2 bei falschem Aufruf.

Zum Umwandeln ohne Fenster siehe kestravo-cli(1).
</translation>
    </message>
    <message>
        <source>Try &apos;kestravo --help&apos; for more information.
</source>
        <translation>„kestravo --help“ liefert weitere Informationen.
</translation>
    </message>
</context>
<context>
    <name>TEXTPANE</name>
    <message>
        <source>SHA-256: %1</source>
        <translation>SHA-256: %1</translation>
    </message>
    <message>
        <source>Subresource Integrity: %1</source>
        <translation>Subresource Integrity: %1</translation>
    </message>
    <message>
        <source>Read: %1</source>
        <translation>Gelesen: %1</translation>
    </message>
    <message>
        <source>%1, %2 (%3)</source>
        <translation>%1, %2 (%3)</translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation>Übersprungen: %1</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, %3</source>
        <translation>%1 × %2 Pixel, %3</translation>
    </message>
    <message>
        <source>Text (UTF-8)</source>
        <translation>Text (UTF-8)</translation>
    </message>
    <message>
        <source>Text (Latin-1)</source>
        <translation>Text (Latin-1)</translation>
    </message>
    <message>
        <source>In hex</source>
        <translation>Hexadezimal</translation>
    </message>
    <message>
        <source>The first %1 in hex</source>
        <translation>Die ersten %1 hexadezimal</translation>
    </message>
    <message>
        <source>%1, the first %2 shown</source>
        <translation>%1, die ersten %2 gezeigt</translation>
    </message>
    <message>
        <source>Plain text: %1 characters</source>
        <translation>Reiner Text: %1 Zeichen</translation>
    </message>
    <message>
        <source>%1 has no &quot;%2&quot;: the text cannot be written in it</source>
        <translation>%1 kennt kein „%2“: Der Text lässt sich darin nicht schreiben</translation>
    </message>
    <message>
        <source>Base64 of %1 of %2: %3 characters</source>
        <translation>Base64 von %1 in %2: %3 Zeichen</translation>
    </message>
    <message>
        <source>One line</source>
        <translation>Eine Zeile</translation>
    </message>
    <message>
        <source>Data URI</source>
        <translation>Daten-URI</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Latin-1</source>
        <translation>Latin-1</translation>
    </message>
    <message>
        <source>[%1 in all: only its start shows here. A paste or a drop replaces the text.]</source>
        <translation>[%1 insgesamt: Hier steht nur der Anfang. Einfügen oder Ablegen ersetzt den Text.]</translation>
    </message>
    <message>
        <source>Type or paste text: Base64 shows what it holds, other text its Base64.</source>
        <translation>Text eingeben oder einfügen: Base64 zeigt seinen Inhalt, anderer Text sein Base64.</translation>
    </message>
    <message>
        <source>a data URI</source>
        <translation>eine Daten-URI</translation>
    </message>
    <message>
        <source>a data URI of type %1</source>
        <translation>eine Daten-URI vom Typ %1</translation>
    </message>
    <message>
        <source>Base64 text</source>
        <translation>Base64-Text</translation>
    </message>
    <message>
        <source>Kestravo Text</source>
        <translation>Kestravo Text</translation>
    </message>
    <message>
        <source>~Text or Base64:</source>
        <translation>~Text oder Base64:</translation>
    </message>
    <message>
        <source>~Layout:</source>
        <translation>~Layout:</translation>
    </message>
    <message>
        <source>C~haracter set:</source>
        <translation>~Zeichensatz:</translation>
    </message>
    <message>
        <source>~Save...</source>
        <translation>~Speichern...</translation>
    </message>
    <message>
        <source>~Copy</source>
        <translation>~Kopieren</translation>
    </message>
    <message>
        <source>Copy as ~Data URI</source>
        <translation>Als ~Daten-URI kopieren</translation>
    </message>
    <message>
        <source>Cl~ose</source>
        <translation>Schl~ießen</translation>
    </message>
    <message>
        <source>MIME, CR LF</source>
        <translation>MIME, CR LF</translation>
    </message>
    <message>
        <source>Lines, LF</source>
        <translation>Zeilen, LF</translation>
    </message>
    <message>
        <source>URL alphabet</source>
        <translation>URL-Alphabet</translation>
    </message>
    <message>
        <source>UTF-16LE</source>
        <translation>UTF-16LE</translation>
    </message>
</context>
<context>
    <name>TFolderDialog</name>
    <message>
        <source>Choose Folder</source>
        <translation>Ordner wählen</translation>
    </message>
</context>
<context>
    <name>TOpenSaveDialog</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>%1
Cannot find this file.

Please verify that the correct filename and path are given.</source>
        <translation>%1
Diese Datei wurde nicht gefunden.

Bitte prüfen Sie, ob Dateiname und Pfad richtig angegeben sind.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Soll die Datei ersetzt werden?</translation>
    </message>
</context>
</TS>
