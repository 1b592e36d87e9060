<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>ABOUTDLG</name>
    <message>
        <source>Kestravo</source>
        <translation>Kestravo</translation>
    </message>
    <message>
        <source>Encoder - Decoder</source>
        <translation>Encodeur – Décodeur</translation>
    </message>
    <message>
        <source>MIT licence, Kestravo team</source>
        <translation>Licence MIT, équipe Kestravo</translation>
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
        <translation>kestravo&#xa0;: aucun écran où afficher la fenêtre (DISPLAY et WAYLAND_DISPLAY ne sont pas définies)
</translation>
    </message>
</context>
<context>
    <name>B64File</name>
    <message>
        <source>a group held a single symbol, whose 6 bits were lost</source>
        <translation>un groupe ne contenait qu’un seul symbole, dont les 6 bits ont été perdus</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Impossible d’ouvrir %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>impossible d’ouvrir %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d’écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>impossible d’écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Impossible de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>impossible de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot decode %1: %2</source>
        <translation>Impossible de décoder %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot decode %1: %2</source>
        <translation>impossible de décoder %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>input and output are the same file</source>
        <translation>l’entrée et la sortie sont le même fichier</translation>
    </message>
    <message>
        <source>1 byte is not Base64 and was skipped, at byte %1</source>
        <translation>1 octet n’est pas du Base64 et a été ignoré, à l’octet %1</translation>
    </message>
    <message>
        <source>1 byte is not Base64, at byte %1</source>
        <translation>1 octet n’est pas du Base64, à l’octet %1</translation>
    </message>
    <message>
        <source>%1 bytes are not Base64 and were skipped, the first at byte %2</source>
        <translation>%1 octets ne sont pas du Base64 et ont été ignorés, le premier à l’octet %2</translation>
    </message>
    <message>
        <source>%1 bytes are not Base64, the first at byte %2</source>
        <translation>%1 octets ne sont pas du Base64, le premier à l’octet %2</translation>
    </message>
    <message>
        <source>it begins with a data URI whose header does not end in &quot;;base64,&quot;</source>
        <translation>il commence par une URI de données dont l’en-tête ne se termine pas par « ;base64, »</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>Impossible de créer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>impossible de créer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>il a raccourci pendant sa lecture</translation>
    </message>
    <message>
        <source>it was replaced by another program meanwhile</source>
        <translation>il a été remplacé entre-temps par un autre programme</translation>
    </message>
    <message>
        <source>the text is damaged at byte %1: a group holds a single symbol</source>
        <translation>le texte est endommagé à l’octet %1 : un groupe ne contient qu’un seul symbole</translation>
    </message>
    <message>
        <source>the text is damaged at byte %1: its padding bits are not zero</source>
        <translation>le texte est endommagé à l’octet %1 : ses bits de remplissage ne sont pas nuls</translation>
    </message>
    <message>
        <source>it begins with a data URI whose header is longer than %1 bytes</source>
        <translation>il commence par une URI de données dont l’en-tête dépasse %1 octets</translation>
    </message>
    <message>
        <source>Base64</source>
        <translation>Base64</translation>
    </message>
    <message>
        <source>a data URI with percent escapes</source>
        <translation>une URI de données avec des échappements %</translation>
    </message>
    <message>
        <source>a data URI</source>
        <translation>une URI de données</translation>
    </message>
    <message>
        <source>a data URI of %1 with percent escapes</source>
        <translation>une URI de données de type %1 avec des échappements %</translation>
    </message>
    <message>
        <source>a data URI of %1</source>
        <translation>une URI de données de type %1</translation>
    </message>
    <message>
        <source>1 PEM block: %1</source>
        <translation>1 bloc PEM : %1</translation>
    </message>
    <message>
        <source>%1 PEM blocks: %2</source>
        <translation>%1 blocs PEM : %2</translation>
    </message>
    <message>
        <source>a uuencode -m text</source>
        <translation>un texte uuencode -m</translation>
    </message>
    <message>
        <source>a uuencode -m text of %1</source>
        <translation>un texte uuencode -m de %1</translation>
    </message>
    <message>
        <source>%1 in the URL alphabet</source>
        <translation>%1 dans l’alphabet des URL</translation>
    </message>
    <message>
        <source>%1, in quotes</source>
        <translation>%1, entre guillemets</translation>
    </message>
    <message>
        <source>%1, in a JSON member</source>
        <translation>%1, dans un membre JSON</translation>
    </message>
    <message>
        <source>%1, in a CSS url()</source>
        <translation>%1, dans un url() CSS</translation>
    </message>
    <message>
        <source>%1, in an HTML or XML attribute</source>
        <translation>%1, dans un attribut HTML ou XML</translation>
    </message>
</context>
<context>
    <name>B64Frame</name>
    <message>
        <source>~Decode</source>
        <translation>~Décoder</translation>
    </message>
    <message>
        <source>~Encode</source>
        <translation>~Encoder</translation>
    </message>
    <message>
        <source>E~xit</source>
        <translation>~Quitter</translation>
    </message>
    <message>
        <source>~File</source>
        <translation>~Fichier</translation>
    </message>
    <message>
        <source>~Configuration</source>
        <translation>~Configuration</translation>
    </message>
    <message>
        <source>~About</source>
        <translation>À ~propos</translation>
    </message>
    <message>
        <source>Running conversions</source>
        <translation>Conversions en cours</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Kestravo Decoder</source>
        <translation>Décodeur Kestravo</translation>
    </message>
    <message>
        <source>Binary Output Files (*.*)</source>
        <translation>Fichiers de sortie binaires (*.*)</translation>
    </message>
    <message>
        <source>Base 64 Files (*.*)</source>
        <translation>Fichiers Base64 (*.*)</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Impossible d’ouvrir %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Kestravo: %1 failed: %2</source>
        <translation>Kestravo&#xa0;: échec de %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Kestravo: %1 decoded</source>
        <translation>Kestravo&#xa0;: %1 décodé</translation>
    </message>
    <message>
        <source>Kestravo: %1 encoded</source>
        <translation>Kestravo&#xa0;: %1 encodé</translation>
    </message>
    <message>
        <source>Base 64 Files (%1)</source>
        <translation>Fichiers Base64 (%1)</translation>
    </message>
    <message>
        <source>~Paste</source>
        <translation>~Coller</translation>
    </message>
    <message>
        <source>~Copy as Base64...</source>
        <translation>Copier en ~Base64...</translation>
    </message>
    <message>
        <source>Copy as ~Data URI...</source>
        <translation>Copier en URI de ~données...</translation>
    </message>
    <message>
        <source>~Edit</source>
        <translation>É~dition</translation>
    </message>
    <message>
        <source>%1 is %2: too large for the clipboard, which takes up to %3. Encode it into a file instead?</source>
        <translation>%1 fait %2&#xa0;: trop pour le presse-papiers, qui en prend au plus %3. L’encoder plutôt dans un fichier&#xa0;?</translation>
    </message>
    <message>
        <source>%1 is not a plain file and may have no end: it cannot go on the clipboard. Encode it into a file instead?</source>
        <translation>%1 n’est pas un fichier ordinaire et n’a peut-être pas de fin&#xa0;: il ne peut pas aller dans le presse-papiers. L’encoder plutôt dans un fichier&#xa0;?</translation>
    </message>
    <message>
        <source>~Encode...</source>
        <translation>~Encoder...</translation>
    </message>
    <message>
        <source>Copied %1 as Base64 (%2)</source>
        <translation>%1 copié en Base64 (%2)</translation>
    </message>
    <message>
        <source>Copied %1 as a data URI (%2)</source>
        <translation>%1 copié en URI de données (%2)</translation>
    </message>
    <message>
        <source>Cannot encode %1: %2</source>
        <translation>Impossible d’encoder %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The clipboard is empty: there is nothing to paste.</source>
        <translation>Le presse-papiers est vide&#xa0;: il n’y a rien à coller.</translation>
    </message>
    <message>
        <source>The clipboard holds neither files nor text to paste, only %1.</source>
        <translation>Le presse-papiers ne contient ni fichiers ni texte à coller, seulement %1.</translation>
    </message>
    <message>
        <source>The clipboard holds only blanks: there is nothing to paste.</source>
        <translation>Le presse-papiers ne contient que des blancs&#xa0;: il n’y a rien à coller.</translation>
    </message>
    <message>
        <source>The dropped text holds only blanks: there is nothing to decode.</source>
        <translation>Le texte déposé ne contient que des blancs&#xa0;: il n’y a rien à décoder.</translation>
    </message>
    <message>
        <source>The clipboard holds a data URI that is not Base64 (its header does not end in &quot;;base64,&quot;): &quot;%1&quot;</source>
        <translation>Le presse-papiers contient une URI de données qui n’est pas du Base64 (son en-tête ne finit pas par «&#xa0;;base64,&#xa0;»)&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>The dropped text is a data URI that is not Base64 (its header does not end in &quot;;base64,&quot;): &quot;%1&quot;</source>
        <translation>Le texte déposé est une URI de données qui n’est pas du Base64 (son en-tête ne finit pas par «&#xa0;;base64,&#xa0;»)&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>The clipboard holds text that is not Base64: &quot;%1&quot;</source>
        <translation>Le presse-papiers contient du texte qui n’est pas du Base64&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>The dropped text is not Base64: &quot;%1&quot;</source>
        <translation>Le texte déposé n’est pas du Base64&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder in %1: %2</source>
        <translation>Impossible de créer un dossier temporaire dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot write a temporary file in %1: %2</source>
        <translation>Impossible d’écrire un fichier temporaire dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1: %2.
The output %3 was still written from the rest.</source>
        <translation>%1&#xa0;: %2.
La sortie %3 a tout de même été écrite à partir du reste.</translation>
    </message>
    <message>
        <source>~Text...</source>
        <translation>~Texte...</translation>
    </message>
    <message>
        <source>Drop a file here, or paste Base64 text (Ctrl+V)</source>
        <translation>Déposez un fichier ici, ou collez du texte Base64 (Ctrl+V)</translation>
    </message>
    <message>
        <source>%1 holds more than %2: too large for the clipboard. Encode it into a file instead?</source>
        <translation>%1 contient plus de %2&#xa0;: trop pour le presse-papiers. L’encoder plutôt dans un fichier&#xa0;?</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Could not decode %1: %2</source>
        <translation>Impossible de décoder %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not encode %1: %2</source>
        <translation>Impossible d’encoder %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Decoded %1 → %2 (%3)</source>
        <translation>%1 décodé → %2 (%3)</translation>
    </message>
    <message>
        <source>Encoded %1 → %2 (%3)</source>
        <translation>%1 encodé → %2 (%3)</translation>
    </message>
    <message>
        <source>Decoded %1 → %2 (%3, %4)</source>
        <translation>%1 décodé → %2 (%3, %4)</translation>
    </message>
    <message>
        <source>Encoded %1 → %2 (%3, %4)</source>
        <translation>%1 encodé → %2 (%3, %4)</translation>
    </message>
    <message>
        <source>The clipboard holds more than %1 of text, more than Paste takes. Save the text to a file, to decode it from there?</source>
        <translation>Le presse-papiers contient plus de %1 de texte, plus que Coller n’en prend. Enregistrer le texte dans un fichier, pour le décoder à partir de là&#xa0;?</translation>
    </message>
    <message>
        <source>The dropped text holds more than %1, more than a drop takes. Save the text to a file, to decode it from there?</source>
        <translation>Le texte déposé fait plus de %1, plus qu’un dépôt n’en prend. Enregistrer le texte dans un fichier, pour le décoder à partir de là&#xa0;?</translation>
    </message>
    <message>
        <source>~Save...</source>
        <translation>~Enregistrer...</translation>
    </message>
    <message>
        <source>Cannot save the text to %1: %2</source>
        <translation>Impossible d’enregistrer le texte dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The clipboard holds links to no local file, which cannot be opened here: &quot;%1&quot;</source>
        <translation>Le presse-papiers contient des liens qui ne mènent à aucun fichier local et ne peuvent pas être ouverts ici&#xa0;: «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>%1

Files waiting for their turn: %2. Go on with them?</source>
        <translation>%1

Fichiers en attente de leur tour&#xa0;: %2. Continuer avec eux&#xa0;?</translation>
    </message>
    <message>
        <source>~Go On</source>
        <translation>~Continuer</translation>
    </message>
    <message>
        <source>Files waiting for their turn: %1. Skip them too?</source>
        <translation>Fichiers en attente de leur tour&#xa0;: %1. Les passer aussi&#xa0;?</translation>
    </message>
    <message>
        <source>~Skip Them</source>
        <translation>~Les passer</translation>
    </message>
</context>
<context>
    <name>CONFIGDLG</name>
    <message>
        <source>Cannot save the settings: neither XDG_CONFIG_HOME nor HOME names a folder</source>
        <translation>Impossible d’enregistrer les réglages&#xa0;: ni XDG_CONFIG_HOME ni HOME ne désigne un dossier</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Cannot save the settings to %1: %2</source>
        <translation>Impossible d’enregistrer les réglages dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The folder %1 has a name too long to be stored (at most %2 bytes).</source>
        <translation>Le nom du dossier %1 est trop long pour être enregistré (%2 octets au plus).</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Le dossier %1 n’existe pas.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 n’est pas un dossier.</translation>
    </message>
    <message>
        <source>nowhere: neither XDG_CONFIG_HOME nor HOME names a folder</source>
        <translation>nulle part : ni XDG_CONFIG_HOME ni HOME ne désigne un dossier</translation>
    </message>
    <message>
        <source>Configuration Help</source>
        <translation>Aide de la configuration</translation>
    </message>
    <message>
        <source>Default Base 64 ~Extension:</source>
        <translation>~Extension Base64 par défaut&#xa0;:</translation>
    </message>
    <message>
        <source>Default Base64 ~Directory:</source>
        <translation>~Dossier Base64 par défaut&#xa0;:</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Parcourir…</translation>
    </message>
    <message>
        <source>Default ~Binary Directory:</source>
        <translation>Dossier des fichiers ~binaires&#xa0;:</translation>
    </message>
    <message>
        <source>Default Base 64 Extension: the Base64 files that File › Decode lists, and by whose names a file that is dropped or given is decoded. Write b64, .b64 or *.b64; several patterns stand apart by ; or blanks (*.b64;*.txt).

Default Base64 Directory: where the open dialog of File › Decode starts, and where the save dialog of an encode offers the Base64 file.

Default Binary Directory: where the open dialog of File › Encode starts, and where the save dialog of a decode offers the output.

With a directory field empty, a save dialog starts in the folder of the file being converted, and an open dialog in the folder of the file chosen last, else in the home folder. A leading ~ stands for the home folder; Browse… chooses a folder.

The settings are stored in %1.</source>
        <translation>Extension Base64 par défaut&#xa0;: les fichiers Base64 que Fichier › Décoder affiche, et d’après le nom desquels un fichier déposé ou donné est décodé. Écrivez b64, .b64 ou *.b64&#xa0;; plusieurs motifs se séparent par ; ou des espaces (*.b64;*.txt).

Dossier Base64 par défaut&#xa0;: où la boîte de dialogue d’ouverture de Fichier › Décoder commence, et où la boîte de dialogue d’enregistrement d’un encodage propose le fichier Base64.

Dossier des fichiers binaires&#xa0;: où la boîte de dialogue d’ouverture de Fichier › Encoder commence, et où la boîte de dialogue d’enregistrement d’un décodage propose la sortie.

Quand un champ de dossier est vide, une boîte de dialogue d’enregistrement commence dans le dossier du fichier converti, et une boîte de dialogue d’ouverture dans le dossier du dernier fichier choisi, sinon dans le dossier personnel. Un ~ en tête désigne le dossier personnel&#xa0;; Parcourir… choisit un dossier.

Les paramètres sont enregistrés dans %1.</translation>
    </message>
</context>
<context>
    <name>MailCommand</name>
    <message>
        <source>%1 is a mail without Base64 parts: there is nothing to decode</source>
        <translation>%1 est un courriel sans partie en Base64&#xa0;: il n’y a rien à décoder</translation>
    </message>
    <message>
        <source>%1 exists already.
Replace it with the part of %2 of that name?</source>
        <translation>%1 existe déjà.
Le remplacer par la partie de %2 qui porte ce nom&#xa0;?</translation>
    </message>
    <message>
        <source>~Replace</source>
        <translation>~Remplacer</translation>
    </message>
    <message>
        <source>Wrote 1 part of %1 into %2: %3</source>
        <translation>1 partie de %1 écrite dans %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Wrote %1 parts of %2 into %3: %4</source>
        <translation>%1 parties de %2 écrites dans %3&#xa0;: %4</translation>
    </message>
</context>
<context>
    <name>MailFile</name>
    <message>
        <source>Cannot read %1 as a mail: it is no file</source>
        <translation>Impossible de lire %1 comme un courriel&#xa0;: ce n’est pas un fichier</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail: it is no file</source>
        <translation>impossible de lire %1 comme un courriel&#xa0;: ce n’est pas un fichier</translation>
    </message>
    <message>
        <source>Cannot read %1 as a mail: GMime 3 (libgmime-3.0.so.0) cannot be loaded</source>
        <translation>Impossible de lire %1 comme un courriel&#xa0;: GMime 3 (libgmime-3.0.so.0) ne peut pas être chargé</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail: GMime 3 (libgmime-3.0.so.0) cannot be loaded</source>
        <translation>impossible de lire %1 comme un courriel&#xa0;: GMime 3 (libgmime-3.0.so.0) ne peut pas être chargé</translation>
    </message>
    <message>
        <source>Cannot read %1 as a mail</source>
        <translation>Impossible de lire %1 comme un courriel</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail</source>
        <translation>impossible de lire %1 comme un courriel</translation>
    </message>
    <message>
        <source>Cannot read %1 as a mail: it holds more than mails do: a line of over 1 MiB, over 10000 parts, over 100000 header fields or over 16 MiB of them and of text around parts</source>
        <translation>Impossible de lire %1 comme un courriel : il contient plus que les courriels : une ligne de plus de 1 Mio, plus de 10000 parties, plus de 100000 champs d’en-tête ou plus de 16 Mio de ceux-ci et de texte autour des parties</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail: it holds more than mails do: a line of over 1 MiB, over 10000 parts, over 100000 header fields or over 16 MiB of them and of text around parts</source>
        <translation>impossible de lire %1 comme un courriel : il contient plus que les courriels : une ligne de plus de 1 Mio, plus de 10000 parties, plus de 100000 champs d’en-tête ou plus de 16 Mio de ceux-ci et de texte autour des parties</translation>
    </message>
    <message>
        <source>Cannot read %1 as a mail: its parts are nested more than 500 levels deep</source>
        <translation>Impossible de lire %1 comme un courriel : ses parties sont imbriquées sur plus de 500 niveaux</translation>
    </message>
    <message>
        <source>cannot read %1 as a mail: its parts are nested more than 500 levels deep</source>
        <translation>impossible de lire %1 comme un courriel : ses parties sont imbriquées sur plus de 500 niveaux</translation>
    </message>
</context>
<context>
    <name>PERCENT</name>
    <message>
        <source>Percent Complete</source>
        <translation>Progression</translation>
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
        <translation>Utilisation : kestravo [OPTION]... [FICHIER]...
Convertit des fichiers entre forme binaire et texte Base64 dans la fenêtre « Décodeur Kestravo ».

Chaque FICHIER est converti comme s’il avait été déposé sur la fenêtre : un fichier dont le
nom correspond au motif Base64 enregistré, ou qui commence par du texte Base64, est décodé ;
tout autre fichier est encodé. Une boîte d’enregistrement demande chaque fichier de sortie,
l’un après l’autre.

  -h, --help     afficher cette aide et quitter
  -V, --version  afficher les informations de version et quitter

Code de sortie : 0 quand la fenêtre a été fermée, 1 quand aucun écran n’a pu être ouvert,
2 en cas d’utilisation incorrecte.

Pour convertir sans fenêtre, voir kestravo-cli(1).
</translation>
    </message>
    <message>
        <source>Try &apos;kestravo --help&apos; for more information.
</source>
        <translation>Saisissez « kestravo --help » pour plus d’informations.
</translation>
    </message>
</context>
<context>
    <name>TEXTPANE</name>
    <message>
        <source>SHA-256: %1</source>
        <translation>SHA-256 : %1</translation>
    </message>
    <message>
        <source>Subresource Integrity: %1</source>
        <translation>Subresource Integrity : %1</translation>
    </message>
    <message>
        <source>Read: %1</source>
        <translation>Lu : %1</translation>
    </message>
    <message>
        <source>%1, %2 (%3)</source>
        <translation>%1, %2 (%3)</translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation>Ignoré : %1</translation>
    </message>
    <message>
        <source>%1 × %2 pixels, %3</source>
        <translation>%1 × %2 pixels, %3</translation>
    </message>
    <message>
        <source>Text (UTF-8)</source>
        <translation>Texte (UTF-8)</translation>
    </message>
    <message>
        <source>Text (Latin-1)</source>
        <translation>Texte (Latin-1)</translation>
    </message>
    <message>
        <source>In hex</source>
        <translation>En hexadécimal</translation>
    </message>
    <message>
        <source>The first %1 in hex</source>
        <translation>Les %1 premiers en hexadécimal</translation>
    </message>
    <message>
        <source>%1, the first %2 shown</source>
        <translation>%1, les %2 premiers affichés</translation>
    </message>
    <message>
        <source>Plain text: %1 characters</source>
        <translation>Texte brut : %1 caractères</translation>
    </message>
    <message>
        <source>%1 has no &quot;%2&quot;: the text cannot be written in it</source>
        <translation>%1 n’a pas « %2 » : le texte ne peut pas s’y écrire</translation>
    </message>
    <message>
        <source>Base64 of %1 of %2: %3 characters</source>
        <translation>Base64 de %1 en %2 : %3 caractères</translation>
    </message>
    <message>
        <source>One line</source>
        <translation>Une ligne</translation>
    </message>
    <message>
        <source>Data URI</source>
        <translation>URI data</translation>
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
        <translation>[%1 en tout : seul le début s’affiche ici. Un collage ou un dépôt remplace le texte.]</translation>
    </message>
    <message>
        <source>Type or paste text: Base64 shows what it holds, other text its Base64.</source>
        <translation>Tapez ou collez du texte : le Base64 montre ce qu’il contient, un autre texte son Base64.</translation>
    </message>
    <message>
        <source>a data URI</source>
        <translation>une URI data</translation>
    </message>
    <message>
        <source>a data URI of type %1</source>
        <translation>une URI data de type %1</translation>
    </message>
    <message>
        <source>Base64 text</source>
        <translation>du texte Base64</translation>
    </message>
    <message>
        <source>Kestravo Text</source>
        <translation>Kestravo Texte</translation>
    </message>
    <message>
        <source>~Text or Base64:</source>
        <translation>~Texte ou Base64 :</translation>
    </message>
    <message>
        <source>~Layout:</source>
        <translation>~Disposition :</translation>
    </message>
    <message>
        <source>C~haracter set:</source>
        <translation>~Jeu de caractères :</translation>
    </message>
    <message>
        <source>~Save...</source>
        <translation>~Enregistrer...</translation>
    </message>
    <message>
        <source>~Copy</source>
        <translation>~Copier</translation>
    </message>
    <message>
        <source>Copy as ~Data URI</source>
        <translation>Copier en ~URI data</translation>
    </message>
    <message>
        <source>Cl~ose</source>
        <translation>~Fermer</translation>
    </message>
    <message>
        <source>MIME, CR LF</source>
        <translation>MIME, CR LF</translation>
    </message>
    <message>
        <source>Lines, LF</source>
        <translation>Lignes, LF</translation>
    </message>
    <message>
        <source>URL alphabet</source>
        <translation>Alphabet URL</translation>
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
        <translation>Choisir un dossier</translation>
    </message>
</context>
<context>
    <name>TOpenSaveDialog</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>%1
Cannot find this file.

Please verify that the correct filename and path are given.</source>
        <translation>%1
Fichier introuvable.

Veuillez vérifier que le nom et le chemin du fichier sont corrects.</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer&#xa0;?</translation>
    </message>
</context>
</TS>
