<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>ExportOptionsView</name>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportProgressSheet</name>
    <message>
        <source>Exporting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderSelectionSheet</name>
    <message>
        <source>Choose Footage Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Camdeck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the TeslaCam folder of your car&apos;s USB drive, or any folder that holds its footage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the chooser at the TeslaCam folder of a connected USB drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a folder to open it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Camdeck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sentry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where the event happened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always show player controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V&amp;iew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Camdeck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flag / Unflag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-encode to HEVC…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Video…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Event Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 1×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 2×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 3×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 4×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 5×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 6×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 7×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 8×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 9×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate 10×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump to Sentry Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+J</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Player Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camdeck &amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report an Issue…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MapPopover</name>
    <message>
        <source>Open in browser</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MonthYearCalendarPopover</name>
    <message>
        <source>MMMM yyyy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TranscodeProgressSheet</name>
    <message>
        <source>Re-encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcoding...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TranscodeWindow</name>
    <message>
        <source>Re-encode to HEVC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The video&apos;s camera files are re-encoded to HEVC in place. The recorded files are kept in a folder beside it whose name ends in &quot;-original&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the default quality (5.0 Mbit/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5.0 Mbit/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Begin</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>camdeck::CalendarView</name>
    <message>
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>camdeck::FileCommands</name>
    <message>
        <source>No file manager can show the files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install a file manager, such as Files or Dolphin, to show videos in their folder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>camdeck::HelpMenu</name>
    <message>
        <source>Cannot Open the Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camdeck could not open %1, nor the README at %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program on this computer opens web pages or text files.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>camdeck::KeyboardShortcutsDialog</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>camdeck::PlaybackMenu</name>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autohide Player Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Player Controls</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>camdeck::TelemetryPresenter</name>
    <message>
        <source>Show Telemetry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed in Miles per Hour</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
