<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>BatchJournal</name>
    <message>
        <source>the video has too many camera files for one re-encoding</source>
        <translation>das Video hat zu viele Kameradateien für ein Neukodieren</translation>
    </message>
    <message>
        <source>could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>it is larger than any journal a re-encoding writes</source>
        <translation>es ist größer als jedes Protokoll, das ein Neukodieren schreibt</translation>
    </message>
    <message>
        <source>it is not a re-encoding journal</source>
        <translation>es ist kein Protokoll eines Neukodierens</translation>
    </message>
    <message>
        <source>its folders are not a footage folder and its "-original" sibling</source>
        <translation>seine Ordner sind nicht ein Aufnahmeordner und dessen „-original“-Nachbar</translation>
    </message>
    <message>
        <source>it lists a file that is not a camera file</source>
        <translation>es nennt eine Datei, die keine Kameradatei ist</translation>
    </message>
    <message>
        <source>it lists a camera file twice</source>
        <translation>es nennt eine Kameradatei zweimal</translation>
    </message>
    <message>
        <source>%1: the journal of an interrupted re-encoding is refused (%2); nothing was changed</source>
        <translation>%1: Das Protokoll eines unterbrochenen Neukodierens wird abgelehnt (%2); nichts wurde verändert</translation>
    </message>
    <message>
        <source>%1: an interrupted re-encoding had changed nothing; the recordings are in place</source>
        <translation>%1: Ein unterbrochenes Neukodieren hatte nichts verändert; die Aufnahmen sind an ihrem Ort</translation>
    </message>
    <message>
        <source>it names other folders than its own</source>
        <translation>es nennt andere Ordner als seine eigenen</translation>
    </message>
    <message>
        <source>one of its folders is a link</source>
        <translation>einer seiner Ordner ist eine Verknüpfung</translation>
    </message>
    <message>
        <source>%1: finished an interrupted re-encoding (%2 files); the recordings are in %3</source>
        <translation>%1: Ein unterbrochenes Neukodieren wurde abgeschlossen (%2 Dateien); die Aufnahmen sind in %3</translation>
    </message>
    <message>
        <source>%1: could not undo an interrupted re-encoding (the folder holds files of its own, such as %2); the recordings are intact in %3</source>
        <translation>%1: Ein unterbrochenes Neukodieren konnte nicht rückgängig gemacht werden (der Ordner enthält eigene Dateien, etwa %2); die Aufnahmen sind unversehrt in %3</translation>
    </message>
    <message>
        <source>%1: could not undo an interrupted re-encoding (the folder holds files of its own); the recordings are intact in %2</source>
        <translation>%1: Ein unterbrochenes Neukodieren konnte nicht rückgängig gemacht werden (der Ordner enthält eigene Dateien); die Aufnahmen sind unversehrt in %2</translation>
    </message>
    <message>
        <source>%1: undid an interrupted re-encoding; the recordings are back in their folder</source>
        <translation>%1: Ein unterbrochenes Neukodieren wurde rückgängig gemacht; die Aufnahmen sind wieder in ihrem Ordner</translation>
    </message>
</context>
<context>
    <name>EmptyFolderReason</name>
    <message>
        <source>This folder could not be read</source>
        <translation>Dieser Ordner konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1 could not be read: %2.</source>
        <translation>%1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>%1 could not be read.</source>
        <translation>%1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>No footage in this folder</source>
        <translation>Keine Aufnahmen in diesem Ordner</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 ist leer.</translation>
    </message>
    <message>
        <source>%1 in %2 could not be read: %3.</source>
        <translation>%1 in %2 konnte nicht gelesen werden: %3.</translation>
    </message>
    <message>
        <source>%1 holds no Recent, Saved or Sentry clips. Choose the TeslaCam folder of the car's USB drive, or a folder inside it.</source>
        <translation>%1 enthält keine neuesten, gespeicherten oder Wächter-Clips. Wählen Sie den TeslaCam-Ordner auf dem USB-Laufwerk des Autos oder einen Ordner darin.</translation>
    </message>
</context>
<context>
    <name>EncryptedClips</name>
    <message>
        <source>1 encrypted clip was found and is not listed</source>
        <translation>1 verschlüsselter Clip wurde gefunden und wird nicht aufgeführt</translation>
    </message>
    <message>
        <source>%1 encrypted clips were found and are not listed</source>
        <translation>%1 verschlüsselte Clips wurden gefunden und werden nicht aufgeführt</translation>
    </message>
    <message>
        <source>: the car encrypted them, and only the car's maker has the keys. To record playable clips, turn off Controls &gt; Safety &gt; Encrypt Dashcam Recordings in the car.</source>
        <translation>: Das Auto hat sie verschlüsselt, und nur sein Hersteller hat die Schlüssel. Damit abspielbare Clips aufgenommen werden, schalten Sie im Auto „Controls &gt; Safety &gt; Encrypt Dashcam Recordings“ (Dashcam-Aufnahmen verschlüsseln) aus.</translation>
    </message>
</context>
<context>
    <name>EventMetadata</name>
    <message>
        <source>Dashcam icon tapped</source>
        <translation>Dashcam-Symbol angetippt</translation>
    </message>
    <message>
        <source>Dashcam panel save</source>
        <translation>Im Dashcam-Bereich gespeichert</translation>
    </message>
    <message>
        <source>User honked horn</source>
        <translation>Hupe betätigt</translation>
    </message>
    <message>
        <source>Sentry detected object</source>
        <translation>Wächter hat ein Objekt erkannt</translation>
    </message>
    <message>
        <source>Sentry acceleration (%1)</source>
        <translation>Wächter: Beschleunigung (%1)</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>ExportComposition</name>
    <message>
        <source>This camera file could not be read; its tile shows it as damaged for its minute:</source>
        <translation>Diese Kameradatei konnte nicht gelesen werden; ihre Kachel zeigt sie für ihre Minute als beschädigt:</translation>
    </message>
    <message>
        <source>These camera files could not be read; their tiles show them as damaged for their minutes:</source>
        <translation>Diese Kameradateien konnten nicht gelesen werden; ihre Kacheln zeigen sie für ihre Minuten als beschädigt:</translation>
    </message>
</context>
<context>
    <name>ExportController</name>
    <message>
        <source>the %1 camera's files cannot be read</source>
        <translation>die Dateien der Kamera %1 können nicht gelesen werden</translation>
    </message>
    <message>
        <source>the %1 and %2 cameras' files cannot be read</source>
        <translation>die Dateien der Kameras %1 und %2 können nicht gelesen werden</translation>
    </message>
    <message>
        <source>no camera file can be read</source>
        <translation>keine Kameradatei kann gelesen werden</translation>
    </message>
    <message>
        <source>this video is not exported at %1 (its sizes: %2)</source>
        <translation>dieses Video wird nicht in %1 exportiert (seine Größen: %2)</translation>
    </message>
</context>
<context>
    <name>ExportDestination</name>
    <message>
        <source>%1 is part of the recorded footage; an export never replaces it. Choose another name or folder.</source>
        <translation>%1 gehört zu den Aufnahmen; ein Export ersetzt sie nie. Wählen Sie einen anderen Namen oder Ordner.</translation>
    </message>
</context>
<context>
    <name>ExportOptionsView</name>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
</context>
<context>
    <name>ExportProgressSheet</name>
    <message>
        <source>Exporting...</source>
        <translation>Wird exportiert …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Exports</source>
        <translation>Exporte</translation>
    </message>
    <message>
        <source>Cancel Selected Export</source>
        <translation>Ausgewählten Export abbrechen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>FolderSelectionSheet</name>
    <message>
        <source>Choose Footage Folder</source>
        <translation>Aufnahmeordner wählen</translation>
    </message>
    <message>
        <source>Welcome to Camdeck</source>
        <translation>Willkommen bei Camdeck</translation>
    </message>
    <message>
        <source>Choose the TeslaCam folder of your car's USB drive, or any folder that holds its footage.</source>
        <translation>Wählen Sie den TeslaCam-Ordner auf dem USB-Laufwerk Ihres Autos oder einen anderen Ordner mit seinen Aufnahmen.</translation>
    </message>
    <message>
        <source>Open the chooser at the TeslaCam folder of a connected USB drive</source>
        <translation>Die Auswahl beim TeslaCam-Ordner eines angeschlossenen USB-Laufwerks öffnen</translation>
    </message>
    <message>
        <source>Recent folders</source>
        <translation>Zuletzt geöffnete Ordner</translation>
    </message>
    <message>
        <source>Click a folder to open it</source>
        <translation>Klicken Sie auf einen Ordner, um ihn zu öffnen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Ordner wählen …</translation>
    </message>
</context>
<context>
    <name>FootageDamage</name>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>leer</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>beschädigt</translation>
    </message>
    <message>
        <source>Damaged or missing camera files:</source>
        <translation>Beschädigte oder fehlende Kameradateien:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Camdeck</source>
        <translation>Camdeck</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>All Videos</source>
        <translation>Alle Videos</translation>
    </message>
    <message>
        <source>Sentry</source>
        <translation>Wächter</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Neueste</translation>
    </message>
    <message>
        <source>Sort by Date</source>
        <translation>Nach Datum sortieren</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Where the event happened</source>
        <translation>Wo das Ereignis geschah</translation>
    </message>
    <message>
        <source>front</source>
        <translation>vorne</translation>
    </message>
    <message>
        <source>back</source>
        <translation>hinten</translation>
    </message>
    <message>
        <source>left</source>
        <translation>links</translation>
    </message>
    <message>
        <source>right</source>
        <translation>rechts</translation>
    </message>
    <message>
        <source>Always show player controls</source>
        <translation>Wiedergabesteuerung immer zeigen</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1,0</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Video</source>
        <translation>&amp;Video</translation>
    </message>
    <message>
        <source>V&amp;iew</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Playback</source>
        <translation>&amp;Wiedergabe</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About Camdeck</source>
        <translation>Ü&amp;ber Camdeck</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen …</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Flag / Unflag</source>
        <translation>Markieren / Markierung entfernen</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Im Dateimanager zeigen</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation>Löschen …</translation>
    </message>
    <message>
        <source>Re-encode to HEVC…</source>
        <translation>In HEVC neu kodieren …</translation>
    </message>
    <message>
        <source>Export Video…</source>
        <translation>Video exportieren …</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Show Event Map</source>
        <translation>Ereigniskarte zeigen</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>&amp;Full Screen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Previous Frame</source>
        <translation>Vorheriges Bild</translation>
    </message>
    <message>
        <source>Next Frame</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Rate 1×</source>
        <translation>Tempo 1×</translation>
    </message>
    <message>
        <source>Rate 2×</source>
        <translation>Tempo 2×</translation>
    </message>
    <message>
        <source>Rate 3×</source>
        <translation>Tempo 3×</translation>
    </message>
    <message>
        <source>Rate 4×</source>
        <translation>Tempo 4×</translation>
    </message>
    <message>
        <source>Rate 5×</source>
        <translation>Tempo 5×</translation>
    </message>
    <message>
        <source>Rate 6×</source>
        <translation>Tempo 6×</translation>
    </message>
    <message>
        <source>Rate 7×</source>
        <translation>Tempo 7×</translation>
    </message>
    <message>
        <source>Rate 8×</source>
        <translation>Tempo 8×</translation>
    </message>
    <message>
        <source>Rate 9×</source>
        <translation>Tempo 9×</translation>
    </message>
    <message>
        <source>Rate 10×</source>
        <translation>Tempo 10×</translation>
    </message>
    <message>
        <source>Jump to Sentry Event</source>
        <translation>Zum Wächter-Ereignis springen</translation>
    </message>
    <message>
        <source>Ctrl+J</source>
        <translation>Ctrl+J</translation>
    </message>
    <message>
        <source>Show Player Controls</source>
        <translation>Wiedergabesteuerung zeigen</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>Camdeck &amp;Help</source>
        <translation>Camdeck-&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>Report an Issue…</source>
        <translation>Problem melden …</translation>
    </message>
    <message>
        <source>E&amp;xports</source>
        <translation>E&amp;xporte</translation>
    </message>
    <message>
        <source>Export Selected as One Movie…</source>
        <translation>Auswahl als einen Film exportieren …</translation>
    </message>
    <message>
        <source>Ctrl+Shift+E</source>
        <translation>Ctrl+Shift+E</translation>
    </message>
    <message>
        <source>Export Day as One Movie…</source>
        <translation>Tag als einen Film exportieren …</translation>
    </message>
    <message>
        <source>Go to Start</source>
        <translation>Zum Anfang</translation>
    </message>
    <message>
        <source>Go to End</source>
        <translation>Zum Ende</translation>
    </message>
</context>
<context>
    <name>MapPopover</name>
    <message>
        <source>Open in browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
</context>
<context>
    <name>MonthYearCalendarPopover</name>
    <message>
        <source>MMMM yyyy</source>
        <translation>MMMM yyyy</translation>
    </message>
</context>
<context>
    <name>TranscodeController</name>
    <message>
        <source>This video has no footage to re-encode.</source>
        <translation>Dieses Video hat keine Aufnahmen zum Neukodieren.</translation>
    </message>
    <message>
        <source>No camera files of this video were found.</source>
        <translation>Es wurden keine Kameradateien dieses Videos gefunden.</translation>
    </message>
    <message>
        <source>Could not start re-encoding: %1.</source>
        <translation>Das Neukodieren konnte nicht beginnen: %1.</translation>
    </message>
    <message>
        <source>Could not move %1 aside to %2.</source>
        <translation>%1 konnte nicht nach %2 beiseitegelegt werden.</translation>
    </message>
    <message>
        <source>The export has no source files to re-encode.</source>
        <translation>Der Export hat keine Quelldateien zum Neukodieren.</translation>
    </message>
    <message>
        <source>Transcoding %1</source>
        <translation>%1 wird neu kodiert</translation>
    </message>
    <message>
        <source>%1 of %2 camera files could not be re-encoded%3. Nothing was changed: the recorded files are back in %4.</source>
        <translation>%1 von %2 Kameradateien konnten nicht neu kodiert werden%3. Nichts wurde verändert: Die aufgenommenen Dateien sind wieder in %4.</translation>
    </message>
    <message>
        <source>%1 of %2 camera files could not be re-encoded%3, and %4 could not be put back: the recorded files are intact in %5.</source>
        <translation>%1 von %2 Kameradateien konnten nicht neu kodiert werden%3, und %4 konnte nicht zurückgelegt werden: Die aufgenommenen Dateien sind unversehrt in %5.</translation>
    </message>
</context>
<context>
    <name>TranscodeProgressSheet</name>
    <message>
        <source>Re-encoding</source>
        <translation>Neu kodieren</translation>
    </message>
    <message>
        <source>Transcoding...</source>
        <translation>Wird neu kodiert …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TranscodeWindow</name>
    <message>
        <source>Re-encode to HEVC</source>
        <translation>In HEVC neu kodieren</translation>
    </message>
    <message>
        <source>The video's camera files are re-encoded to HEVC in place. The recorded files are kept in a folder beside it whose name ends in "-original".</source>
        <translation>Die Kameradateien des Videos werden an ihrem Ort in HEVC neu kodiert. Die aufgenommenen Dateien bleiben in einem Ordner daneben erhalten, dessen Name auf „-original“ endet.</translation>
    </message>
    <message>
        <source>Use the default quality (5.0 Mbit/s)</source>
        <translation>Die Standardqualität verwenden (5,0 Mbit/s)</translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation>Qualität:</translation>
    </message>
    <message>
        <source>5.0 Mbit/s</source>
        <translation>5,0 Mbit/s</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Begin</source>
        <translation>Beginnen</translation>
    </message>
</context>
<context>
    <name>Transcoder</name>
    <message>
        <source>no video track in %1</source>
        <translation>keine Videospur in %1</translation>
    </message>
    <message>
        <source>could not write %1</source>
        <translation>%1 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>could not start reading or writing</source>
        <translation>Lesen oder Schreiben konnte nicht beginnen</translation>
    </message>
    <message>
        <source>could not rename %1 to %2</source>
        <translation>%1 konnte nicht in %2 umbenannt werden</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
</context>
<context>
    <name>camdeck::AboutDialog</name>
    <message>
        <source>About Camdeck</source>
        <translation>Über Camdeck</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Browse, play and export Tesla dashcam footage.</source>
        <translation>Tesla-Dashcam-Aufnahmen durchsehen, abspielen und exportieren.</translation>
    </message>
    <message>
        <source>Camdeck is free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later), and comes with no warranty.</source>
        <translation>Camdeck ist freie Software unter der GNU General Public License, Version 3 oder später (GPL-3.0-or-later), und kommt ohne jede Gewährleistung.</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Lizenz</translation>
    </message>
    <message>
        <source>Used for</source>
        <translation>Verwendet für</translation>
    </message>
    <message>
        <source>Map data %1 (&lt;a href="%2"&gt;openstreetmap.org/copyright&lt;/a&gt;), under the Open Database License.</source>
        <translation>Kartendaten %1 (&lt;a href="%2"&gt;openstreetmap.org/copyright&lt;/a&gt;), unter der Open Database License.</translation>
    </message>
    <message>
        <source>Camdeck is built on these libraries:</source>
        <translation>Camdeck baut auf diesen Bibliotheken auf:</translation>
    </message>
    <message>
        <source>windows, drawing, settings</source>
        <translation>Fenster, Zeichnen, Einstellungen</translation>
    </message>
    <message>
        <source>reading, decoding and writing video</source>
        <translation>Video lesen, dekodieren und schreiben</translation>
    </message>
    <message>
        <source>H.264 encoding, through FFmpeg</source>
        <translation>H.264-Kodierung, über FFmpeg</translation>
    </message>
    <message>
        <source>HEVC encoding, through FFmpeg</source>
        <translation>HEVC-Kodierung, über FFmpeg</translation>
    </message>
    <message>
        <source>dates, times and calendars</source>
        <translation>Daten, Uhrzeiten und Kalender</translation>
    </message>
    <message>
        <source>reading and writing the flags stored with the files on the drive</source>
        <translation>die Markierungen lesen und schreiben, die bei den Dateien auf dem Laufwerk liegen</translation>
    </message>
    <message>
        <source>the car's telemetry</source>
        <translation>die Telemetrie des Autos</translation>
    </message>
    <message>
        <source>the time zone at the car's position</source>
        <translation>die Zeitzone am Ort des Autos</translation>
    </message>
</context>
<context>
    <name>camdeck::Application</name>
    <message>
        <source>Finishing or undoing an interrupted re-encoding…</source>
        <translation>Eine unterbrochene Neukodierung wird abgeschlossen oder rückgängig gemacht …</translation>
    </message>
    <message>
        <source>Interrupted Re-encoding</source>
        <translation>Unterbrochene Neukodierung</translation>
    </message>
    <message>
        <source>A re-encoding that was interrupted has been finished or undone.</source>
        <translation>Eine unterbrochene Neukodierung wurde abgeschlossen oder rückgängig gemacht.</translation>
    </message>
    <message>
        <source>%1 re-encodings that were interrupted have been finished or undone.</source>
        <translation>%1 unterbrochene Neukodierungen wurden abgeschlossen oder rückgängig gemacht.</translation>
    </message>
</context>
<context>
    <name>camdeck::CalendarView</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
</context>
<context>
    <name>camdeck::DamagedFileCard</name>
    <message>
        <source>missing file</source>
        <translation>fehlende Datei</translation>
    </message>
    <message>
        <source>damaged file</source>
        <translation>beschädigte Datei</translation>
    </message>
</context>
<context>
    <name>camdeck::ExportChoices</name>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Wide</source>
        <translation>Breit</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Reihe</translation>
    </message>
    <message>
        <source>Layout:</source>
        <translation>Anordnung:</translation>
    </message>
    <message>
        <source>Every frame (as recorded)</source>
        <translation>Jedes Bild (wie aufgenommen)</translation>
    </message>
    <message>
        <source>30 frames per second</source>
        <translation>30 Bilder pro Sekunde</translation>
    </message>
    <message>
        <source>Frame rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Real time</source>
        <translation>Echtzeit</translation>
    </message>
    <message>
        <source> times faster (timelapse)</source>
        <translation>-mal schneller (Zeitraffer)</translation>
    </message>
    <message>
        <source>A timelapse N times faster than real time (2 to %1)</source>
        <translation>Ein Zeitraffer, N-mal schneller als Echtzeit (2 bis %1)</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Tempo:</translation>
    </message>
    <message>
        <source>Burn in date, time and speed</source>
        <translation>Datum, Uhrzeit und Geschwindigkeit einbrennen</translation>
    </message>
    <message>
        <source>Save telemetry as GPX beside the movie</source>
        <translation>Telemetrie als GPX neben dem Film speichern</translation>
    </message>
</context>
<context>
    <name>camdeck::ExportController</name>
    <message>
        <source>Exporting %1...</source>
        <translation>%1 wird exportiert …</translation>
    </message>
</context>
<context>
    <name>camdeck::ExportQueue</name>
    <message>
        <source>%1 — waiting</source>
        <translation>%1 — wartet</translation>
    </message>
    <message>
        <source>%1 — stopping…</source>
        <translation>%1 — wird angehalten …</translation>
    </message>
    <message>
        <source>%1 — exporting, %2 %</source>
        <translation>%1 — wird exportiert, %2 %</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>a few seconds left</source>
        <translation>noch wenige Sekunden</translation>
    </message>
    <message>
        <source>about %1 s left</source>
        <translation>noch etwa %1 s</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>noch etwa %1 min</translation>
    </message>
    <message>
        <source>about %1 h %2 min left</source>
        <translation>noch etwa %1 h %2 min</translation>
    </message>
</context>
<context>
    <name>camdeck::ExportSheets</name>
    <message>
        <source>Export Video</source>
        <translation>Video exportieren</translation>
    </message>
    <message>
        <source>MPEG-4 movie (*.mp4)</source>
        <translation>MPEG-4-Film (*.mp4)</translation>
    </message>
    <message>
        <source>Telemetry Not Saved</source>
        <translation>Telemetrie nicht gespeichert</translation>
    </message>
    <message>
        <source>The movie was exported, but its telemetry file could not be written.</source>
        <translation>Der Film wurde exportiert, aber seine Telemetriedatei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Export Failed</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
    <message>
        <source>The video could not be exported.</source>
        <translation>Das Video konnte nicht exportiert werden.</translation>
    </message>
    <message>
        <source>Export Not Possible</source>
        <translation>Export nicht möglich</translation>
    </message>
    <message>
        <source>The movie cannot be saved there.</source>
        <translation>Der Film kann dort nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>No footage of this video was found.</source>
        <translation>Zu diesem Video wurden keine Aufnahmen gefunden.</translation>
    </message>
    <message>
        <source>Export Finished</source>
        <translation>Export abgeschlossen</translation>
    </message>
    <message>
        <source>“%1” is ready.</source>
        <translation>„%1“ ist fertig.</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Gespeichert als %1</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Cannot Play the Movie</source>
        <translation>Film kann nicht abgespielt werden</translation>
    </message>
    <message>
        <source>No program can play the movie.</source>
        <translation>Kein Programm kann den Film abspielen.</translation>
    </message>
    <message>
        <source>Install a video player, such as Videos or VLC, to play %1.</source>
        <translation>Installieren Sie einen Videoplayer wie Videos oder VLC, um %1 abzuspielen.</translation>
    </message>
    <message>
        <source>The recorded footage was not changed.</source>
        <translation>Die Aufnahmen wurden nicht verändert.</translation>
    </message>
    <message>
        <source>The file that was already at %1 was kept as it was.</source>
        <translation>Die Datei, die bereits unter %1 lag, blieb unverändert.</translation>
    </message>
    <message>
        <source>No movie was left at %1.</source>
        <translation>Unter %1 blieb kein Film zurück.</translation>
    </message>
    <message>
        <source>An export to this file is already in the list.</source>
        <translation>Ein Export in diese Datei steht bereits in der Liste.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Quit and cancel 1 export?</source>
        <translation>Beenden und 1 Export abbrechen?</translation>
    </message>
    <message>
        <source>Quit and cancel %1 exports?</source>
        <translation>Beenden und %1 Exporte abbrechen?</translation>
    </message>
    <message>
        <source>The movies not finished yet are not saved; what was written of them is removed.</source>
        <translation>Noch nicht fertige Filme werden nicht gespeichert; was von ihnen geschrieben wurde, wird entfernt.</translation>
    </message>
    <message>
        <source>Nothing to Export</source>
        <translation>Nichts zu exportieren</translation>
    </message>
    <message>
        <source>The selected videos have no camera files.</source>
        <translation>Die ausgewählten Videos haben keine Kameradateien.</translation>
    </message>
    <message>
        <source>Export %1, %2 to %3 as One Movie</source>
        <translation>%1, %2 bis %3 als einen Film exportieren</translation>
    </message>
    <message>
        <source>Export %1 to %2 as One Movie</source>
        <translation>%1 bis %2 als einen Film exportieren</translation>
    </message>
    <message>
        <source>Some of the video's files are damaged; their cameras show a note instead for those minutes.</source>
        <translation>Einige Dateien des Videos sind beschädigt; ihre Kameras zeigen in diesen Minuten stattdessen einen Hinweis.</translation>
    </message>
</context>
<context>
    <name>camdeck::FileCommands</name>
    <message>
        <source>No file manager can show the files.</source>
        <translation>Kein Dateimanager kann die Dateien zeigen.</translation>
    </message>
    <message>
        <source>Install a file manager, such as Files or Dolphin, to show videos in their folder.</source>
        <translation>Installieren Sie einen Dateimanager wie Dateien oder Dolphin, um Videos in ihrem Ordner zu zeigen.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Flagging videos…</source>
        <translation>Videos werden markiert …</translation>
    </message>
    <message>
        <source>The flag could not be written.</source>
        <translation>Die Markierung konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>%1 flags could not be written.</source>
        <translation>%1 Markierungen konnten nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>
…and %1 more.</source>
        <translation>
… und %1 weitere.</translation>
    </message>
    <message>
        <source>Deleting the video…</source>
        <translation>Das Video wird gelöscht …</translation>
    </message>
    <message>
        <source>Deleting %1 videos…</source>
        <translation>%1 Videos werden gelöscht …</translation>
    </message>
    <message>
        <source>The video could not be deleted.</source>
        <translation>Das Video konnte nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>camdeck::FileOperations</name>
    <message>
        <source>“%1” could not be deleted. %2</source>
        <translation>„%1“ konnte nicht gelöscht werden. %2</translation>
    </message>
    <message>
        <source>Delete the video “%1”?</source>
        <translation>Das Video „%1“ löschen?</translation>
    </message>
    <message>
        <source>Delete %1 videos?</source>
        <translation>%1 Videos löschen?</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1 (%2) will be removed from the drive. This cannot be undone.</source>
        <translation>Vom Laufwerk entfernt werden: %1 (%2). Das kann nicht rückgängig gemacht werden.</translation>
    </message>
</context>
<context>
    <name>camdeck::FolderSelection</name>
    <message>
        <source>Select the folder where you store your videos...</source>
        <translation>Wählen Sie den Ordner, in dem Ihre Videos liegen …</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>camdeck::HelpMenu</name>
    <message>
        <source>Cannot Open the Page</source>
        <translation>Die Seite kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Camdeck could not open %1, nor the README at %2.</source>
        <translation>Camdeck konnte weder %1 noch die README-Datei unter %2 öffnen.</translation>
    </message>
    <message>
        <source>No program on this computer opens web pages or text files.</source>
        <translation>Kein Programm auf diesem Computer öffnet Webseiten oder Textdateien.</translation>
    </message>
</context>
<context>
    <name>camdeck::KeyboardShortcutsDialog</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
</context>
<context>
    <name>camdeck::ListArrangement</name>
    <message>
        <source>Show Sentry clips</source>
        <translation>Wächter-Clips zeigen</translation>
    </message>
    <message>
        <source>Show Saved clips</source>
        <translation>Gespeicherte Clips zeigen</translation>
    </message>
    <message>
        <source>Show Recent clips</source>
        <translation>Neueste Clips zeigen</translation>
    </message>
    <message>
        <source>Sort by Location</source>
        <translation>Nach Ort sortieren</translation>
    </message>
    <message>
        <source>Sort by Type</source>
        <translation>Nach Art sortieren</translation>
    </message>
    <message>
        <source>Sort by Date</source>
        <translation>Nach Datum sortieren</translation>
    </message>
</context>
<context>
    <name>camdeck::ListNotice</name>
    <message>
        <source>Choose a footage folder…</source>
        <translation>Aufnahmeordner wählen …</translation>
    </message>
    <message>
        <source>No footage folder is open</source>
        <translation>Kein Aufnahmeordner ist geöffnet</translation>
    </message>
    <message>
        <source>Choose the TeslaCam folder of the car's USB drive, or any folder that holds its footage.</source>
        <translation>Wählen Sie den TeslaCam-Ordner auf dem USB-Laufwerk des Autos oder einen anderen Ordner mit seinen Aufnahmen.</translation>
    </message>
</context>
<context>
    <name>camdeck::NoticeBar</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>camdeck::OperationProgressSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Wird angehalten …</translation>
    </message>
</context>
<context>
    <name>camdeck::PlaybackMenu</name>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Autohide Player Controls</source>
        <translation>Wiedergabesteuerung automatisch ausblenden</translation>
    </message>
    <message>
        <source>Show Player Controls</source>
        <translation>Wiedergabesteuerung zeigen</translation>
    </message>
</context>
<context>
    <name>camdeck::ScrubberView</name>
    <message>
        <source>End Selection</source>
        <translation>Auswahl beenden</translation>
    </message>
    <message>
        <source>Start Selection</source>
        <translation>Auswahl beginnen</translation>
    </message>
    <message>
        <source>End Deselection</source>
        <translation>Abwahl beenden</translation>
    </message>
    <message>
        <source>Start Deselection</source>
        <translation>Abwahl beginnen</translation>
    </message>
</context>
<context>
    <name>camdeck::TelemetryPresenter</name>
    <message>
        <source>Show Telemetry</source>
        <translation>Telemetrie zeigen</translation>
    </message>
    <message>
        <source>Speed in Miles per Hour</source>
        <translation>Geschwindigkeit in Meilen pro Stunde</translation>
    </message>
</context>
<context>
    <name>camdeck::TranscodeSheets</name>
    <message>
        <source>Transcoding...</source>
        <translation>Wird neu kodiert …</translation>
    </message>
    <message>
        <source>Re-encoding Failed</source>
        <translation>Neukodierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>The video could not be re-encoded.</source>
        <translation>Das Video konnte nicht neu kodiert werden.</translation>
    </message>
    <message>
        <source>%1 Mbit/s</source>
        <translation>%1 Mbit/s</translation>
    </message>
</context>
<context>
    <name>camdeck::VideoTableModel</name>
    <message>
        <source>Recent Clips</source>
        <translation>Neueste Clips</translation>
    </message>
    <message>
        <source>Saved Clips</source>
        <translation>Gespeicherte Clips</translation>
    </message>
    <message>
        <source>Sentry Clips</source>
        <translation>Wächter-Clips</translation>
    </message>
    <message>
        <source>Flagged</source>
        <translation>Markiert</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Art</translation>
    </message>
</context>
<context>
    <name>camdeck::platform</name>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1 is larger than %2 bytes</source>
        <translation>%1 ist größer als %2 Byte</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Not a metadata file: %1</source>
        <translation>Keine Metadaten-Datei: %1</translation>
    </message>
    <message>
        <source>The metadata file %1 is in a form this program cannot read; it was left unchanged</source>
        <translation>Die Metadaten-Datei %1 liegt in einer Form vor, die dieses Programm nicht lesen kann; sie wurde nicht verändert</translation>
    </message>
    <message>
        <source>Cannot store metadata in %1</source>
        <translation>In %1 können keine Metadaten gespeichert werden</translation>
    </message>
    <message>
        <source>Cannot move %1 to %2: %3</source>
        <translation>%1 kann nicht nach %2 verschoben werden: %3</translation>
    </message>
    <message>
        <source>Label number %1 is not 0 to 7</source>
        <translation>Die Etikettnummer %1 liegt nicht zwischen 0 und 7</translation>
    </message>
    <message>
        <source>Cannot remove %1: %2</source>
        <translation>%1 kann nicht entfernt werden: %2</translation>
    </message>
</context>
</TS>