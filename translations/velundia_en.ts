<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>Version Info.</source>
        <translation>About VELUNDIA</translation>
    </message>
    <message>
        <source>Version 1.03</source>
        <translation>Version 1.03</translation>
    </message>
    <message>
        <source>Author: the VELUNDIA team</source>
        <translation>Author: the VELUNDIA team</translation>
    </message>
    <message>
        <source>Contact: the VELUNDIA project</source>
        <translation>Contact: the VELUNDIA project</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>Printer Setup</source>
        <translation>Printer Setup</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Anonymize: leave out name, ID, birth date and study date</source>
        <translation>Anonymize: leave out name, ID, birth date and study date</translation>
    </message>
    <message>
        <source>Keep the texts typed for markers and intervals (check them first)</source>
        <translation>Keep the texts typed for markers and intervals (check them first)</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)|*.*</source>
        <translation>All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>PDF report</source>
        <translation>PDF report</translation>
    </message>
    <message>
        <source>PDF (*.pdf)|*.pdf</source>
        <translation>PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>PNG (*.png)|*.png</source>
        <translation>PNG (*.png)|*.png</translation>
    </message>
    <message>
        <source>EDF+</source>
        <translation>EDF+</translation>
    </message>
    <message>
        <source>EDF+ (*.edf)|*.edf</source>
        <translation>EDF+ (*.edf)|*.edf</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>CSV (*.csv)|*.csv</source>
        <translation>CSV (*.csv)|*.csv</translation>
    </message>
    <message>
        <source>Writing EDF+...</source>
        <translation>Writing EDF+...</translation>
    </message>
    <message>
        <source>Writing CSV...</source>
        <translation>Writing CSV...</translation>
    </message>
    <message>
        <source>DATファイル(*.dat)|*.dat|すべてのファイル(*.*)|*.*</source>
        <translation>EP export files (*.dat)|*.dat|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>DICOM 12-lead ECG</source>
        <translation>DICOM 12-lead ECG</translation>
    </message>
    <message>
        <source>DICOM EP study</source>
        <translation>DICOM EP study</translation>
    </message>
    <message>
        <source>DICOM (*.dcm)|*.dcm</source>
        <translation>DICOM (*.dcm)|*.dcm</translation>
    </message>
    <message>
        <source>Writing DICOM...</source>
        <translation>Writing DICOM...</translation>
    </message>
    <message>
        <source>HPF %1  LPF %2</source>
        <translation>HPF %1  LPF %2</translation>
    </message>
    <message>
        <source>off</source>
        <translation>off</translation>
    </message>
    <message>
        <source>surface diagnostic 0.05-150 Hz</source>
        <translation>Surface ECG, diagnostic 0.05-150 Hz</translation>
    </message>
    <message>
        <source>surface monitor 0.5-40 Hz</source>
        <translation>Surface ECG, monitoring 0.5-40 Hz</translation>
    </message>
    <message>
        <source>intracardiac bipolar 30-500 Hz</source>
        <translation>Intracardiac bipolar 30-500 Hz</translation>
    </message>
    <message>
        <source>intracardiac unipolar 0.05-500 Hz</source>
        <translation>Intracardiac unipolar 0.05-500 Hz</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Display filters</translation>
    </message>
    <message>
        <source>Display filters of the shown leads (%1 samples a second). They change what is shown, printed and exported as shown, never the recording.</source>
        <translation>Display filters for the shown leads (sampled at %1 Hz). They change what is displayed, printed and exported as shown; the recording itself is never changed.</translation>
    </message>
    <message>
        <source>Lead</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Recorded</source>
        <translation>Recording filters</translation>
    </message>
    <message>
        <source>High-pass Hz</source>
        <translation>High-pass (Hz)</translation>
    </message>
    <message>
        <source>Low-pass Hz</source>
        <translation>Low-pass (Hz)</translation>
    </message>
    <message>
        <source>Notch Hz</source>
        <translation>Notch (Hz)</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Shown as</source>
        <translation>Displayed as</translation>
    </message>
    <message>
        <source>Preset for the selected leads (all when none is):</source>
        <translation>Preset for the selected leads (all leads when none is selected):</translation>
    </message>
    <message>
        <source>Surface diagnostic for the twelve standard leads, intracardiac bipolar for the others</source>
        <translation>Diagnostic surface ECG for the 12 standard leads, intracardiac bipolar for all others</translation>
    </message>
    <message>
        <source>All off</source>
        <translation>All off</translation>
    </message>
    <message>
        <source>zero-phase</source>
        <translation>zero-phase</translation>
    </message>
    <message>
        <source>causal</source>
        <translation>causal (real-time)</translation>
    </message>
    <message>
        <source>cannot be made: %1</source>
        <translation>not possible: %1</translation>
    </message>
    <message>
        <source>as recorded</source>
        <translation>unfiltered (as recorded)</translation>
    </message>
    <message>
        <source>Readings (*.json)|*.json|All files (*)|*</source>
        <translation>Readings (*.json)|*.json|All files (*)|*</translation>
    </message>
    <message>
        <source>Add marker</source>
        <translation>Add marker</translation>
    </message>
    <message>
        <source>Text of the marker at %1 s:</source>
        <translation>Text of the marker at %1 s:</translation>
    </message>
    <message>
        <source>Save readings</source>
        <translation>Save readings</translation>
    </message>
    <message>
        <source>Rename marker</source>
        <translation>Rename marker</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Mains notch with the presets:</source>
        <translation>Mains notch for the presets:</translation>
    </message>
    <message>
        <source>Set this notch on the selected leads (all when none is)</source>
        <translation>Set this notch on the selected leads (all leads when none is selected)</translation>
    </message>
    <message>
        <source>|EDF, EDF+, BDF(*.edf *.bdf *.rec)|*.edf;*.bdf;*.rec|DICOM waveform(*.dcm)|*.dcm</source>
        <translation>|EDF, EDF+, BDF(*.edf *.bdf *.rec)|*.edf;*.bdf;*.rec|DICOM waveform(*.dcm)|*.dcm</translation>
    </message>
    <message>
        <source>The study analysis&apos;s marks (stimuli, A, H, V) as annotations</source>
        <translation>The study analysis&apos;s marks (stimuli, A, H, V) as annotations</translation>
    </message>
</context>
<context>
    <name>Hint</name>
    <message>
        <source>The language of the window&apos;s texts; the pictures stay as they are</source>
        <translation>The language of the window&apos;s texts; the pictures stay as they are</translation>
    </message>
    <message>
        <source>Starts the program in this language from now on; unchecked, nothing is kept</source>
        <translation>Starts the program in this language from now on; unchecked, nothing is kept</translation>
    </message>
    <message>
        <source>新規|新規ファイルの作成</source>
        <translation>New|Create a new file (not available in this viewer)</translation>
    </message>
    <message>
        <source>開く|ファイルを開く</source>
        <translation>Open|Open a recording (an EP export .dat file)</translation>
    </message>
    <message>
        <source>保存|現在のファイルを保存</source>
        <translation>Save|Save the current file (not available: the recording is only read)</translation>
    </message>
    <message>
        <source>別名保存|現在のファイルに別の名前をつけて保存</source>
        <translation>Save As|Save the current file under another name (not available)</translation>
    </message>
    <message>
        <source>終了|アプリケーション終了</source>
        <translation>Exit|Close the program</translation>
    </message>
    <message>
        <source>バージョン情報|バージョンなど固有の情報を表示</source>
        <translation>Version|Show the program&apos;s version</translation>
    </message>
    <message>
        <source>ファイルに関連した機能</source>
        <translation>Open, print and export recordings</translation>
    </message>
    <message>
        <source>ヘルプトピック</source>
        <translation>Version and language</translation>
    </message>
    <message>
        <source>画面のスウィープスピードを変更します</source>
        <translation>Sweep: samples per screen pixel (0.25 spreads the signal widest, 4 compresses it most)</translation>
    </message>
    <message>
        <source>ブラシの太さを変更します</source>
        <translation>Trace thickness, 1 to 5 pixels</translation>
    </message>
    <message>
        <source>電位の位置を変更できるようにする</source>
        <translation>Move mode: raise or lower the selected lead with the bar beside the lead list; unchecked, the leads are re-sorted by height</translation>
    </message>
    <message>
        <source>ディバイダーを使います</source>
        <translation>Calipers: click two points on the traces to measure an interval</translation>
    </message>
    <message>
        <source>現在選択されている誘導の描画色を変更します</source>
        <translation>Trace colour of the selected lead</translation>
    </message>
    <message>
        <source>丸いブラシを使う（速度低下します）</source>
        <translation>Round brush (draws more slowly)</translation>
    </message>
    <message>
        <source>大きい電位は上下を切る</source>
        <translation>Clip large deflections at each lead&apos;s clip width</translation>
    </message>
    <message>
        <source>ルーラを表示する</source>
        <translation>Show the time ruler</translation>
    </message>
    <message>
        <source>ディバイダーの数字にグレーのバックをつける</source>
        <translation>Grey background behind the caliper numbers</translation>
    </message>
    <message>
        <source>１２誘導を表示する</source>
        <translation>Show the twelve-lead ECG sheet</translation>
    </message>
    <message>
        <source>右の画面に表示する誘導を選択します</source>
        <translation>Lead shown in the overview strip below the traces</translation>
    </message>
    <message>
        <source>現在選択されている誘導です</source>
        <translation>The selected lead</translation>
    </message>
    <message>
        <source>全体の電位の高さを示します</source>
        <translation>Gain the traces are drawn with</translation>
    </message>
    <message>
        <source>電位の大きさを個別に変更します</source>
        <translation>Gain of the selected lead (x1 to x128)</translation>
    </message>
    <message>
        <source>大きい電位の上下を切る幅を調節します</source>
        <translation>Clip width of the selected lead: how far its deflections reach when clipping is on</translation>
    </message>
    <message>
        <source>現在選択されている誘導の上下を切る幅を示します</source>
        <translation>Clip width of the selected lead, in pixels</translation>
    </message>
    <message>
        <source>誘導を選択します</source>
        <translation>Select this lead (right click: its gain)</translation>
    </message>
    <message>
        <source>誘導を選択、またチェックボックスをクリックすると誘導の表示・非表示</source>
        <translation>Select a lead; its check box shows or hides it</translation>
    </message>
    <message>
        <source>選択された誘導の表示する位置を移動できます</source>
        <translation>Moves the selected lead up or down (move mode)</translation>
    </message>
    <message>
        <source>電位を表示する範囲を移動できます</source>
        <translation>Scrolls through the recording</translation>
    </message>
    <message>
        <source>電位の大きさを調節します</source>
        <translation>Overall gain of every lead</translation>
    </message>
    <message>
        <source>Filtered: %1</source>
        <translation>Display filter: %1</translation>
    </message>
    <message>
        <source>Add marker|A marker at the frame under the pointer, else at the centre of the view</source>
        <translation>Add marker|A marker at the frame under the pointer, else at the centre of the view</translation>
    </message>
    <message>
        <source>Amplitude caliper|While on: press on a lead and drag up or down to read the height in mV (the divider waits)</source>
        <translation>Amplitude caliper|While on: press on a lead and drag up or down to read the height in mV (the divider waits)</translation>
    </message>
    <message>
        <source>Snap ends to deflections|A divider end placed near a deflection moves to its peak</source>
        <translation>Snap ends to deflections|A divider end placed near a deflection moves to its peak</translation>
    </message>
    <message>
        <source>Time axis and 1 mV bars|Seconds and clock time along the traces, a 1 mV bar per lead at its gain, on screen and on paper</source>
        <translation>Time axis and 1 mV bars|Seconds and clock time along the traces, a 1 mV bar per lead at its gain, on screen and on paper</translation>
    </message>
    <message>
        <source>Header on printed pages|Patient, study, the page&apos;s clock time, its measurements and markers; left out of a de-identified PDF</source>
        <translation>Header on printed pages|Patient, study, the page&apos;s clock time, its measurements and markers; left out of a de-identified PDF</translation>
    </message>
    <message>
        <source>Study analysis|Stimuli, A, H and V beat by beat, protocol steps, refractory periods and jumps, found by the program</source>
        <translation>Study analysis|Stimuli, A, H and V beat by beat, protocol steps, refractory periods and jumps, found by the program</translation>
    </message>
</context>
<context>
    <name>Markers</name>
    <message>
        <source>Markers</source>
        <translation>Markers</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>Rename...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Copy markers</source>
        <translation>Copy markers</translation>
    </message>
    <message>
        <source>Time (s)</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>MeasurementTable</name>
    <message>
        <source>Measurements</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Copy measurements</source>
        <translation>Copy measurements</translation>
    </message>
    <message>
        <source>Sampling rate: %1 per second</source>
        <translation>Sampling rate: %1 samples per second</translation>
    </message>
    <message>
        <source>
(assumed)</source>
        <translation>
(assumed)</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>bpm</source>
        <translation>bpm</translation>
    </message>
    <message>
        <source>Copy readings</source>
        <translation>Copy readings</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>Keep this measurement as an interval of the recording (listed with the markers)</source>
        <translation>Keep this measurement as an interval of the recording (listed with the markers)</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Other...</source>
        <translation>Other...</translation>
    </message>
    <message>
        <source>Label:</source>
        <translation>Label:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>March</source>
        <translation>March</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>Start (s)</source>
        <translation>Start (s)</translation>
    </message>
    <message>
        <source>lead</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Start (mV)</source>
        <translation>Start (mV)</translation>
    </message>
    <message>
        <source>End (mV)</source>
        <translation>End (mV)</translation>
    </message>
    <message>
        <source>Peak-to-peak (mV)</source>
        <translation>Peak-to-peak (mV)</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>As on screen</source>
        <translation>As on screen</translation>
    </message>
    <message>
        <source>PDF report...</source>
        <translation>PDF report...</translation>
    </message>
    <message>
        <source>Picture...</source>
        <translation>Picture (PNG)...</translation>
    </message>
    <message>
        <source>EDF+...</source>
        <translation>EDF+...</translation>
    </message>
    <message>
        <source>CSV...</source>
        <translation>CSV...</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Paper scale</source>
        <translation>Paper scale</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>Remember this language</source>
        <translation>Remember this language</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)</source>
        <translation>&amp;New File</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open File...</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)</source>
        <translation>&amp;Save File</translation>
    </message>
    <message>
        <source>名前をつけて保存(&amp;A)...</source>
        <translation>Save File &amp;As...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit Program</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)...</source>
        <translation>&amp;Version Information...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Tool</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>Printer Setup</source>
        <translation>Printer Setup...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy picture</translation>
    </message>
    <message>
        <source>大きい電位は上下を切る</source>
        <translation>Clip large deflections</translation>
    </message>
    <message>
        <source>電位の位置を変更できるようにする</source>
        <translation>Move mode: place leads by hand</translation>
    </message>
    <message>
        <source>丸いブラシを使う（速度低下します）</source>
        <translation>Round brush (slower)</translation>
    </message>
    <message>
        <source>ルーラを表示する</source>
        <translation>Time ruler</translation>
    </message>
    <message>
        <source>ディバイダーの数字にグレーのバック</source>
        <translation>Grey background for caliper numbers</translation>
    </message>
    <message>
        <source>１２誘導を表示する</source>
        <translation>Twelve-lead sheet</translation>
    </message>
    <message>
        <source>誘導名も印刷する</source>
        <translation>Print lead names too</translation>
    </message>
    <message>
        <source>Version(&amp;A)...</source>
        <translation>&amp;About VELUNDIA...</translation>
    </message>
    <message>
        <source>Copy measurements</source>
        <translation>Copy measurements</translation>
    </message>
    <message>
        <source>interval in ms</source>
        <translation>Intervals in ms</translation>
    </message>
    <message>
        <source>Measurement table...</source>
        <translation>Measurement table...</translation>
    </message>
    <message>
        <source>DICOM EP study...</source>
        <translation>DICOM EP study...</translation>
    </message>
    <message>
        <source>DICOM 12-lead ECG...</source>
        <translation>DICOM 12-lead ECG...</translation>
    </message>
    <message>
        <source>Filters...</source>
        <translation>Display filters...</translation>
    </message>
    <message>
        <source>Save readings...</source>
        <translation>Save readings...</translation>
    </message>
    <message>
        <source>Open readings...</source>
        <translation>Open readings...</translation>
    </message>
    <message>
        <source>Copy readings</source>
        <translation>Copy readings</translation>
    </message>
    <message>
        <source>Add marker</source>
        <translation>Add marker</translation>
    </message>
    <message>
        <source>Markers...</source>
        <translation>Markers...</translation>
    </message>
    <message>
        <source>Snap ends to deflections</source>
        <translation>Snap ends to deflections</translation>
    </message>
    <message>
        <source>Amplitude caliper</source>
        <translation>Amplitude caliper</translation>
    </message>
    <message>
        <source>Time axis and 1 mV bars</source>
        <translation>Time axis and 1 mV bars</translation>
    </message>
    <message>
        <source>Header on printed pages</source>
        <translation>Header on printed pages</translation>
    </message>
    <message>
        <source>Study analysis...</source>
        <translation>Study analysis...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>%1 was not found in %2</source>
        <translation>%1 was not found in %2</translation>
    </message>
    <message>
        <source>the folder %1 could not be made</source>
        <translation>the folder %1 could not be made</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>the picture could not be written (the disk may be full)</source>
        <translation>the picture could not be written (the disk may be full)</translation>
    </message>
    <message>
        <source>Open a recording first.</source>
        <translation>Open a recording first.</translation>
    </message>
    <message>
        <source>The recording can no longer be read: </source>
        <translation>The recording can no longer be read: </translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>The English texts could not be loaded: %1</source>
        <translation>The English texts could not be loaded: %1</translation>
    </message>
    <message>
        <source>The choice could not be remembered: %1</source>
        <translation>The choice could not be remembered: %1</translation>
    </message>
    <message>
        <source>The remembered choice could not be removed: %1</source>
        <translation>The remembered choice could not be removed: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>doesn&apos;t exist</source>
        <translation>The file cannot be opened.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>No printer is installed, so there is nothing to print on.

Install a printer on this computer to print from here. A PDF of the printed page can be made with File, Export, PDF report..., or with the companion tool:
    velundia-cli print FILE --pdf OUT.pdf</source>
        <translation>No printer is installed, so there is nothing to print on.

Install a printer on this computer to print from here. A PDF of the printed page can be made with File, Export, PDF report..., or with the companion tool:
    velundia-cli print FILE --pdf OUT.pdf</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Printer Setup</source>
        <translation>Printer Setup</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Display filters are on. Write the recording</source>
        <translation>Display filters are on. Export the signals as recorded, or as shown with the filters applied?</translation>
    </message>
    <message>
        <source>as recorded</source>
        <translation>As recorded</translation>
    </message>
    <message>
        <source>as shown (filters applied)</source>
        <translation>As shown (filters applied)</translation>
    </message>
    <message>
        <source>Filters</source>
        <translation>Display filters</translation>
    </message>
    <message>
        <source>The filters are off: the recording cannot be read around the section: %1</source>
        <translation>The display filters are off: the recording cannot be read around this section: %1</translation>
    </message>
    <message>
        <source>%1: the filter cannot be made: %2</source>
        <translation>%1: this filter is not possible: %2</translation>
    </message>
    <message>
        <source>not a LabSystem EP export file</source>
        <translation>This is not a LabSystem EP export file, so what is shown is not a recording.</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>The recording cannot be read: %1</source>
        <translation>The recording cannot be read: %1</translation>
    </message>
    <message>
        <source>%1 is a recording (a LabSystem EP export file); an export never replaces a recording</source>
        <translation>%1 is a recording (a LabSystem EP export file); an export never overwrites a recording</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>%1 is refused: %2</source>
        <translation>%1 is refused: %2</translation>
    </message>
    <message>
        <source>Not shown from this %1 file:</source>
        <translation>Not shown from this %1 file:</translation>
    </message>
</context>
<context>
    <name>StudyAnalysis</name>
    <message>
        <source>yes</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Beat</source>
        <translation>Beat</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>QRS onset</source>
        <translation>QRS onset</translation>
    </message>
    <message>
        <source>AH</source>
        <translation>AH</translation>
    </message>
    <message>
        <source>HV</source>
        <translation>HV</translation>
    </message>
    <message>
        <source>A-A</source>
        <translation>A-A</translation>
    </message>
    <message>
        <source>V-V</source>
        <translation>V-V</translation>
    </message>
    <message>
        <source>S-A</source>
        <translation>S-A</translation>
    </message>
    <message>
        <source>S-V</source>
        <translation>S-V</translation>
    </message>
    <message>
        <source>Stimulus</source>
        <translation>Stimulus</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>Drive CL</source>
        <translation>Drive CL</translation>
    </message>
    <message>
        <source>CL</source>
        <translation>CL</translation>
    </message>
    <message>
        <source>S1S2</source>
        <translation>S1S2</translation>
    </message>
    <message>
        <source>A1A2</source>
        <translation>A1A2</translation>
    </message>
    <message>
        <source>A2H2</source>
        <translation>A2H2</translation>
    </message>
    <message>
        <source>H1H2</source>
        <translation>H1H2</translation>
    </message>
    <message>
        <source>V1V2</source>
        <translation>V1V2</translation>
    </message>
    <message>
        <source>H2V2</source>
        <translation>H2V2</translation>
    </message>
    <message>
        <source>Atrial capture</source>
        <translation>Atrial capture</translation>
    </message>
    <message>
        <source>AV conduction</source>
        <translation>AV conduction</translation>
    </message>
    <message>
        <source>HP conduction</source>
        <translation>HP conduction</translation>
    </message>
    <message>
        <source>Beats</source>
        <translation>Beats</translation>
    </message>
    <message>
        <source>Protocol steps</source>
        <translation>Protocol steps</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Study analysis - %1</source>
        <translation>Study analysis - %1</translation>
    </message>
    <message>
        <source>%1 from %2 at %3 ms: atrial ERP %4, AV nodal ERP %5, AV nodal FRP %6, His-Purkinje ERP %7, jumps %8</source>
        <translation>%1 from %2 at %3 ms: atrial ERP %4, AV nodal ERP %5, AV nodal FRP %6, His-Purkinje ERP %7, jumps %8</translation>
    </message>
    <message>
        <source>not reached</source>
        <translation>not reached</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>+%1 at S1S2 %2</source>
        <translation>+%1 at S1S2 %2</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 at %2</translation>
    </message>
    <message>
        <source>AV nodal ERP, jump</source>
        <translation>AV nodal ERP, jump</translation>
    </message>
    <message>
        <source>A1A2 (ms)</source>
        <translation>A1A2 (ms)</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>No extrastimulus protocol found</source>
        <translation>No extrastimulus protocol found</translation>
    </message>
    <message>
        <source>AV nodal conduction, paced from %1 (found by the program)</source>
        <translation>AV nodal conduction, paced from %1 (found by the program)</translation>
    </message>
    <message>
        <source>Open a recording first.</source>
        <translation>Open a recording first.</translation>
    </message>
    <message>
        <source>The recording cannot be read: %1</source>
        <translation>The recording cannot be read: %1</translation>
    </message>
    <message>
        <source>Study analysis: %1</source>
        <translation>Study analysis: %1</translation>
    </message>
    <message>
        <source>V capture</source>
        <translation>V capture</translation>
    </message>
    <message>
        <source>VA</source>
        <translation>VA</translation>
    </message>
    <message>
        <source>%1 from %2 at %3 ms: ventricular ERP %4, VA block %5</source>
        <translation>%1 from %2 at %3 ms: ventricular ERP %4, VA block %5</translation>
    </message>
    <message>
        <source>The whole file</source>
        <translation>The whole file</translation>
    </message>
    <message>
        <source>The loaded section</source>
        <translation>The loaded section</translation>
    </message>
    <message>
        <source>Between the first two markers</source>
        <translation>Between the first two markers</translation>
    </message>
    <message>
        <source>Analyse</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Found by the program in frames %7 to %8: %1 stimuli, %2 beats, %3 protocols. His lead %4, atrial lead %5, surface lead %6. Frames from the file&apos;s first frame; times in ms.</source>
        <translation>Found by the program in frames %7 to %8: %1 stimuli, %2 beats, %3 protocols. His lead %4, atrial lead %5, surface lead %6. Frames from the file&apos;s first frame; times in ms.</translation>
    </message>
    <message>
        <source>Study analysis: place two markers first.</source>
        <translation>Study analysis: place two markers first.</translation>
    </message>
    <message>
        <source>His lead</source>
        <translation>His lead</translation>
    </message>
    <message>
        <source>Choose a beat in the table</source>
        <translation>Choose a beat in the table</translation>
    </message>
    <message>
        <source>Drag a mark to where the deflection is (a click accepts it); the right button removes or accepts the mark under it, or adds an A, H, V or stimulus there. A mark with &quot;?&quot; is found by the program.</source>
        <translation>Drag a mark to where the deflection is (a click accepts it); the right button removes or accepts the mark under it, or adds an A, H, V or stimulus there. A mark with &quot;?&quot; is found by the program.</translation>
    </message>
    <message>
        <source>Marks corrected or accepted by the reader: %1.</source>
        <translation>Marks corrected or accepted by the reader: %1.</translation>
    </message>
    <message>
        <source>Beat %1 on %2, ms from frame %3</source>
        <translation>Beat %1 on %2, ms from frame %3</translation>
    </message>
    <message>
        <source>AV nodal conduction, paced from %1 (found by the program, corrected by the reader)</source>
        <translation>AV nodal conduction, paced from %1 (found by the program, corrected by the reader)</translation>
    </message>
    <message>
        <source>stimulus</source>
        <translation>stimulus</translation>
    </message>
    <message>
        <source>Accept %1</source>
        <translation>Accept %1</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>Remove %1</translation>
    </message>
    <message>
        <source>Add %1 here</source>
        <translation>Add %1 here</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>HEADER</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>CHANNEL DATA</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>ICECG</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>ECG-caliblation</source>
        <translation>12-lead calibration</translation>
    </message>
    <message>
        <source>clip</source>
        <translation>move</translation>
    </message>
    <message>
        <source>lead</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Gain =</source>
        <translation>Gain =</translation>
    </message>
    <message>
        <source>; the file ends at %1 s</source>
        <translation>; the file ends at %1 s</translation>
    </message>
    <message>
        <source>The twelve-lead sheet shows channels that are not the leads I..V6; the ECG-caliblation page says which is which.</source>
        <translation>The twelve-lead sheet shows channels that are not the leads I..V6; the 12-lead calibration page says which is which.</translation>
    </message>
    <message>
        <source>The first twelve channels are not the leads I..V6. The sheet&apos;s cells show:
</source>
        <translation>The first twelve channels are not the leads I..V6. The sheet&apos;s cells show:
</translation>
    </message>
    <message>
        <source>the overview cannot be drawn: %1</source>
        <translation>the overview strip cannot be drawn: %1</translation>
    </message>
    <message>
        <source>Divider ends snap to the largest deflection within a few pixels</source>
        <translation>Divider ends snap to the largest deflection within a few pixels</translation>
    </message>
    <message>
        <source>Divider ends stay where they are placed</source>
        <translation>Divider ends stay where they are placed</translation>
    </message>
    <message>
        <source>Amplitude caliper: press on a lead and drag up or down</source>
        <translation>Amplitude caliper: press on a lead and drag up or down</translation>
    </message>
    <message>
        <source>Measurement %1 kept with the markers</source>
        <translation>Measurement %1 kept with the markers</translation>
    </message>
    <message>
        <source>Printed pages carry a header</source>
        <translation>Printed pages carry a header</translation>
    </message>
    <message>
        <source>Printed pages carry no header</source>
        <translation>Printed pages carry no header</translation>
    </message>
    <message>
        <source>not in this file</source>
        <translation>not in this file</translation>
    </message>
</context>
</TS>
