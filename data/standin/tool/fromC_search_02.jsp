<!DOCTYPE html>
<html lang="ja">
<head><meta charset="utf-8"><title>VESK 製品情報（スタンドイン）</title></head>
<body>
<h1>VESK 製品情報</h1>
<p>このページはテスト用のスタンドインです。検索した品番の製品情報がここに表示されます。</p>
<p>ダウンライト KVD1010 / KVD1060、スポットライト KVS3008、ベースライト KVL8002、高天井用照明 KVT9001 ほか。</p>
</body>
</html>
